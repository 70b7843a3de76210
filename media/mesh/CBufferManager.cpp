/*
 * Keeps every vertex and index buffer in two vectors indexed by integer handles, creates them
 * through the global video device, and falls back to zeroed memory when creation fails so that
 * lock-and-write code still has somewhere to write. Vertex records point into a shared list of
 * distinct layouts, which FindOrAddFormat deduplicates. Drawing code calls Create, then Lock,
 * write and Unlock, then Bind. The quad writers build on LockScreenVertices and need a buffer laid
 * out as ScreenVertex. BeginQuads, AddQuad and EndQuads must be called in that order, because the
 * batch keeps the buffer locked and caches the viewport between them.
 */
#include "media/mesh/CBufferManager.h"

#include <cmath>

#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "platform/gpu/Resources.h"

CBufferManager g_BufferManager;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

TVertexFormat MakeFormat(DWORD code, std::vector<TVertexElement> elements, uint32_t stride)
{
    TVertexFormat format;
    format.code = code;
    format.elements = std::move(elements);
    format.stride = stride;
    return format;
}

// The bytes a flexible vertex format code describes, which may exceed the stride a layout
// stores (StaticVertex2 names a third coordinate set that is never stored).
uint32_t DescribedSize(DWORD code)
{
    uint32_t size = 0;
    switch (code & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: size = 12; break;
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZW: size = 16; break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    // XYZB1 to XYZB5 are spaced two apart, starting two above XYZRHW, so the quotient is the
    // weight count: XYZB5 gives 12 + 4 * 5 = 32 bytes.
    case D3DFVF_XYZB5: size = 12 + 4 * (((code & D3DFVF_POSITION_MASK) - D3DFVF_XYZRHW) / 2); break;
    default: break;
    }
    size += (code & D3DFVF_NORMAL) ? 12 : 0;
    size += (code & D3DFVF_PSIZE) ? 4 : 0;
    size += (code & D3DFVF_DIFFUSE) ? 4 : 0;
    size += (code & D3DFVF_SPECULAR) ? 4 : 0;
    // Each texture set's size is a two-bit field from bit 16 upward, and 0 there means two floats.
    // kStaticVertex2Fvf therefore describes 12 + 12 + 4 + 3 * 8 = 52 bytes against a 44-byte
    // stride, while kSkinnedVertexFvf describes 32 + 12 + 4 + 2 * 8 = 64, equal to its stride.
    uint32_t sets = (code & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    static constexpr uint32_t kFloats[4] = {2, 3, 4, 1};
    for (uint32_t set = 0; set < sets && set < 8; ++set) {
        size += 4 * kFloats[(code >> (16 + 2 * set)) & 3];
    }
    return size;
}

}  // namespace

CBufferManager::CBufferManager() = default;

CBufferManager::~CBufferManager()
{
    // The video device may be gone already at exit; buffers outlive their device safely.
    for (VertexRecord& record : vertexBuffers_) {
        if (record.buffer) {
            record.buffer->Release();
        }
    }
    for (IndexRecord& record : indexBuffers_) {
        if (record.buffer) {
            record.buffer->Release();
        }
    }
}

void CBufferManager::Init(platform::Window*)
{
    // Offsets follow the struct fields in order and each stride is the struct's size, so every
    // layout matches the memory the engine writes; in the skinned layout, for example, the blend
    // indices sit at 28, right after four weights that start at 12.
    layouts_[kStaticVertex] = MakeFormat(kStaticVertexFvf,
                                         {{0, 0, kDeclFloat3, 0, kUsagePosition, 0},
                                          {0, 12, kDeclFloat3, 0, kUsageNormal, 0},
                                          {0, 24, kDeclColour, 0, kUsageColour, 0},
                                          {0, 28, kDeclFloat2, 0, kUsageTexCoord, 0}},
                                         sizeof(StaticVertex));
    layouts_[kStaticVertex2] = MakeFormat(kStaticVertex2Fvf,
                                          {{0, 0, kDeclFloat3, 0, kUsagePosition, 0},
                                           {0, 12, kDeclFloat3, 0, kUsageNormal, 0},
                                           {0, 24, kDeclColour, 0, kUsageColour, 0},
                                           {0, 28, kDeclFloat2, 0, kUsageTexCoord, 0},
                                           {0, 36, kDeclFloat2, 0, kUsageTexCoord, 1}},
                                          sizeof(StaticVertex2));
    layouts_[kSkinnedVertex] = MakeFormat(kSkinnedVertexFvf,
                                          {{0, 0, kDeclFloat3, 0, kUsagePosition, 0},
                                           {0, 12, kDeclFloat4, 0, kUsageBlendWeight, 0},
                                           {0, 28, kDeclUbyte4, 0, kUsageBlendIndices, 0},
                                           {0, 32, kDeclFloat3, 0, kUsageNormal, 0},
                                           {0, 44, kDeclColour, 0, kUsageColour, 0},
                                           {0, 48, kDeclFloat2, 0, kUsageTexCoord, 0},
                                           {0, 56, kDeclFloat2, 0, kUsageTexCoord, 1}},
                                          sizeof(SkinnedVertex));
    layouts_[kScreenVertexFormat] = MakeFormat(kScreenVertexFvf,
                                               {{0, 0, kDeclFloat4, 0, kUsagePositionT, 0},
                                                {0, 16, kDeclColour, 0, kUsageColour, 0},
                                                {0, 20, kDeclFloat2, 0, kUsageTexCoord, 0}},
                                               sizeof(ScreenVertex));
}

// A linear search over every layout seen so far; a SameLayout match returns the existing index, so
// each distinct layout is stored once and records share it by index.
int CBufferManager::FindOrAddFormat(const TVertexFormat& format)
{
    for (size_t i = 0; i < formats_.size(); ++i) {
        if (formats_[i].format.SameLayout(format)) {
            return int(i);
        }
    }
    // The device reads vertices by the format code, so the declaration is only a name for the
    // layout; what matters is that equal layouts share one.
    formats_.push_back({format, ++declarationsMade_});
    // Declaration identities start at 1 and rise with each new layout; the returned index is the
    // new last entry.
    return int(formats_.size()) - 1;
}

void CBufferManager::CreateVertices(int& handle, const TVertexFormat& format, int vertexCount)
{
    // An existing record passes its old buffer to ReleaseBuffer and is reset, so the handle keeps
    // its index; -1 or any out-of-range value appends a new record and writes its index back to
    // the caller.
    if (handle >= 0 && handle < int(vertexBuffers_.size())) {
        VertexRecord& old = vertexBuffers_[size_t(handle)];
        g_VideoDevice.ReleaseBuffer(old.buffer);
        old = VertexRecord{};
    } else {
        vertexBuffers_.emplace_back();
        handle = int(vertexBuffers_.size()) - 1;
    }
    VertexRecord& record = vertexBuffers_[size_t(handle)];
    record.format = FindOrAddFormat(format);
    // A negative count is stored as 0. With a count or stride of 0 no buffer is requested, so the
    // record ends up not valid and is logged.
    record.vertexCount = vertexCount > 0 ? vertexCount : 0;
    uint32_t stride = format.stride;
    if (vertexCount > 0 && stride > 0) {
        // The device reads every element the code names, so a layout that stores less than its
        // code describes gets one spare vertex: the last vertex's phantom elements then lie
        // inside the buffer.
        uint32_t spare = DescribedSize(format.code) > stride ? 1 : 0;
        // For example, StaticVertex2 with 100 vertices asks for 101 vertices of 44 bytes, because
        // its code describes 52 bytes per vertex.
        record.buffer = g_VideoDevice.CreateVertexBuffer(uint32_t(vertexCount) + spare, stride, format.code);
    }
    record.valid = record.buffer != nullptr;
    if (!record.valid) {
        g_Log.Write("Vertex buffer of %d vertices not created", vertexCount);
        // The spare memory covers vertexCount * stride bytes without the extra vertex; for a count
        // of 0 it is empty, and LockVertices then returns null.
        record.spare.assign(size_t(record.vertexCount) * stride, 0);
    }
}

void CBufferManager::CreateIndices(int& handle, int indexCount)
{
    // Same reuse rule as CreateVertices: a valid handle is recreated in place, and anything else
    // appends a new record.
    if (handle >= 0 && handle < int(indexBuffers_.size())) {
        IndexRecord& old = indexBuffers_[size_t(handle)];
        g_VideoDevice.ReleaseBuffer(old.buffer);
        old = IndexRecord{};
    } else {
        indexBuffers_.emplace_back();
        handle = int(indexBuffers_.size()) - 1;
    }
    IndexRecord& record = indexBuffers_[size_t(handle)];
    if (indexCount > 0) {
        record.buffer = g_VideoDevice.CreateIndexBuffer(uint32_t(indexCount));
    }
    record.valid = record.buffer != nullptr;
    if (!record.valid) {
        g_Log.Write("Index buffer of %d indices not created", indexCount);
        // The fallback holds one zeroed uint16_t per requested index; a count of 0 or less leaves
        // it empty.
        record.spare.assign(size_t(indexCount > 0 ? indexCount : 0), 0);
    }
}

void* CBufferManager::LockVertices(int handle)
{
    if (handle < 0 || handle >= int(vertexBuffers_.size())) {
        return nullptr;
    }
    VertexRecord& record = vertexBuffers_[size_t(handle)];
    if (record.valid) {
        return g_VideoDevice.LockVertexBuffer(record.buffer);
    }
    // A record without a device buffer returns its spare memory. A record that was valid before
    // ReleaseAll never had spare memory filled, so it gives null.
    return record.spare.empty() ? nullptr : record.spare.data();
}

void CBufferManager::UnlockVertices(int handle)
{
    // Only valid records are unlocked on the device; spare memory needs no unlock, so this does
    // nothing after a spare lock.
    if (handle >= 0 && handle < int(vertexBuffers_.size()) && vertexBuffers_[size_t(handle)].valid) {
        g_VideoDevice.UnlockVertexBuffer(vertexBuffers_[size_t(handle)].buffer);
    }
}

uint16_t* CBufferManager::LockIndices(int handle)
{
    if (handle < 0 || handle >= int(indexBuffers_.size())) {
        return nullptr;
    }
    IndexRecord& record = indexBuffers_[size_t(handle)];
    if (record.valid) {
        return g_VideoDevice.LockIndexBuffer(record.buffer);
    }
    return record.spare.empty() ? nullptr : record.spare.data();
}

void CBufferManager::UnlockIndices(int handle)
{
    if (handle >= 0 && handle < int(indexBuffers_.size()) && indexBuffers_[size_t(handle)].valid) {
        g_VideoDevice.UnlockIndexBuffer(indexBuffers_[size_t(handle)].buffer);
    }
}

void CBufferManager::BindVertices(int stream, int handle)
{
    // Any stream other than 0, and any unknown handle, is ignored without touching the current
    // binding.
    if (stream != 0 || handle < 0 || handle >= int(vertexBuffers_.size())) {
        return;
    }
    const VertexRecord& record = vertexBuffers_[size_t(handle)];
    // Records are only added by CreateVertices, which sets format right away, so this always
    // indexes formats_.
    const TVertexFormat& format = formats_[size_t(record.format)].format;
    // A record without a buffer unbinds the stream, so that its draws fail instead of drawing
    // whatever was bound before.
    g_VideoDevice.SetStream(format.code, record.valid ? record.buffer : nullptr, format.stride);
}

void CBufferManager::BindIndices(int handle)
{
    if (handle < 0 || handle >= int(indexBuffers_.size())) {
        return;
    }
    const IndexRecord& record = indexBuffers_[size_t(handle)];
    // As with vertices, a record without a buffer binds null indices rather than leaving the
    // previous ones bound.
    g_VideoDevice.SetIndices(record.valid ? record.buffer : nullptr);
}

ScreenVertex* CBufferManager::LockScreenVertices(int handle, int count)
{
    if (handle < 0 || handle >= int(vertexBuffers_.size())) {
        return nullptr;
    }
    const VertexRecord& record = vertexBuffers_[size_t(handle)];
    size_t bytes = size_t(record.vertexCount) * formats_[size_t(record.format)].format.stride;
    // Capacity is checked in bytes against the stored stride: a four-vertex screen buffer holds 4
    // * 28 = 112 bytes, which is enough for a count of 4.
    if (bytes < size_t(count) * sizeof(ScreenVertex)) {
        g_Log.Write("Quad not written: vertex buffer %d holds %zu bytes", handle, bytes);
        return nullptr;
    }
    return static_cast<ScreenVertex*>(LockVertices(handle));
}

void CBufferManager::CreateScreenQuad(int& handle)
{
    // The layout is taken from layouts_, so Init must have run first.
    CreateVertices(handle, kScreenVertexFormat, 4);
    if (ScreenVertex* v = LockScreenVertices(handle, 4)) {
        const float uv[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
        for (int i = 0; i < 4; ++i) {
            // Positions start at zero and are filled later by the Write functions, which never
            // touch rhw, so the 0.5 written here stays.
            v[i] = ScreenVertex{0.0f, 0.0f, 0.99f, 0.5f, 0xFFFFFFFF, uv[i][0], uv[i][1]};
        }
        UnlockVertices(handle);
    }
}

void CBufferManager::WriteQuad(int handle, float x, float y, float width, float height, D3DCOLOR colour, float uLeft,
                               float vTop, float uRight, float vBottom, float z)
{
    // A single colour is the four-colour case with every corner the same.
    WriteQuadColours(handle, x, y, width, height, colour, colour, colour, colour, uLeft, vTop, uRight, vBottom, z);
}

void CBufferManager::WriteQuadColours(int handle, float x, float y, float width, float height, D3DCOLOR topLeft,
                                      D3DCOLOR topRight, D3DCOLOR bottomLeft, D3DCOLOR bottomRight, float uLeft,
                                      float vTop, float uRight, float vBottom, float z)
{
    ScreenVertex* v = LockScreenVertices(handle, 4);
    if (!v) {
        return;
    }
    int vx, vy, vw, vh;
    g_VideoDevice.GetViewport(vx, vy, vw, vh);
    // Fractions map into the viewport: with a viewport at (0, 0) of 800 by 600, x 0.25 and width
    // 0.5 give left 200 and right 600 pixels.
    float left = float(vx) + x * float(vw);
    float right = float(vx) + (x + width) * float(vw);
    float top = float(vy) + y * float(vh);
    float bottom = float(vy) + (y + height) * float(vh);
    auto put = [&](ScreenVertex& vertex, float px, float py, D3DCOLOR colour, float u, float tv) {
        vertex.x = px;
        vertex.y = py;
        vertex.z = z;
        vertex.colour = colour;
        vertex.u = u;
        vertex.v = tv;
    };
    // The order bottom-left, top-left, bottom-right, top-right matches the texture corners
    // CreateScreenQuad writes, so the strip's two triangles share the top-left to bottom-right
    // edge.
    put(v[0], left, bottom, bottomLeft, uLeft, vBottom);
    put(v[1], left, top, topLeft, uLeft, vTop);
    put(v[2], right, bottom, bottomRight, uRight, vBottom);
    put(v[3], right, top, topRight, uRight, vTop);
    UnlockVertices(handle);
}

void CBufferManager::WriteRotatedQuad(int handle, float angle, float cx, float cy, float width, float height,
                                      D3DCOLOR colour, float uLeft, float vTop, float uRight, float vBottom, float z)
{
    ScreenVertex* v = LockScreenVertices(handle, 4);
    if (!v) {
        return;
    }
    int vx, vy, vw, vh;
    g_VideoDevice.GetViewport(vx, vy, vw, vh);
    float a = angle * kDegreesToRadians;
    float c = std::cos(a);
    float s = std::sin(a);
    // Width is widened by 4/3 and later scaled by 0.375, so at angle 0 the x half-extent is
    // 1.3333334 * 0.375 = 0.5 of width, matching the y half-extent of 0.5 of height.
    float wide = width * 1.3333334f;
    static const float kCorners[4][2] = {{-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};
    const float us[4] = {uLeft, uLeft, uRight, uRight};
    const float vs[4] = {vBottom, vTop, vBottom, vTop};
    // Corners go in the same strip order as WriteQuad (bottom-left, top-left, bottom-right,
    // top-right) before rotation.
    for (int i = 0; i < 4; ++i) {
        float px = kCorners[i][0];
        float py = kCorners[i][1];
        // Terms that cross axes take the other axis's scale: a y offset turned into x is scaled by
        // 0.375, and an x offset turned into y by 0.5 * 4/3. This keeps the shape's proportions on
        // a 4:3 viewport while it turns.
        float fx = cx + 0.375f * (px * c * wide - py * s * height);
        float fy = cy + 0.5f * (px * s * wide + py * c * height);
        v[i].x = float(vx) + fx * float(vw);
        v[i].y = float(vy) + fy * float(vh);
        v[i].z = z;
        v[i].colour = colour;
        v[i].u = us[i];
        v[i].v = vs[i];
    }
    UnlockVertices(handle);
}

void CBufferManager::BeginQuads(int handle)
{
    // State is cleared first, so a handle that cannot be locked leaves batchVertices_ null and
    // every AddQuad does nothing.
    batchHandle_ = -1;
    batchVertices_ = nullptr;
    batchCapacity_ = 0;
    batchPosition_ = 0;
    batchDropped_ = 0;
    if (handle < 0 || handle >= int(vertexBuffers_.size())) {
        return;
    }
    const VertexRecord& record = vertexBuffers_[size_t(handle)];
    size_t bytes = size_t(record.vertexCount) * formats_[size_t(record.format)].format.stride;
    batchVertices_ = static_cast<ScreenVertex*>(LockVertices(handle));
    if (!batchVertices_) {
        return;
    }
    // batchHandle_ is set only after a successful lock, so EndQuads unlocks only a buffer that was
    // locked.
    batchHandle_ = handle;
    // Capacity counts whole ScreenVertex slots: 600 vertices of 28 bytes give 600 slots, room for
    // 100 quads, while a four-vertex buffer has room for none, since each quad needs six.
    batchCapacity_ = int(bytes / sizeof(ScreenVertex));
    // The viewport is read once per batch, so every quad in it maps through the same viewport.
    g_VideoDevice.GetViewport(viewportX_, viewportY_, viewportWidth_, viewportHeight_);
}

void CBufferManager::AddQuad(float x, float y, float width, float height, D3DCOLOR colour, float uLeft, float vTop,
                             float uRight, float vBottom, float z)
{
    if (!batchVertices_) {
        return;
    }
    // A quad is written whole or not at all; one that would pass capacity is counted for EndQuads
    // to report.
    if (batchPosition_ + 6 > batchCapacity_) {
        ++batchDropped_;
        return;
    }
    float left = float(viewportX_) + x * float(viewportWidth_);
    float right = float(viewportX_) + (x + width) * float(viewportWidth_);
    float top = float(viewportY_) + y * float(viewportHeight_);
    float bottom = float(viewportY_) + (y + height) * float(viewportHeight_);
    // Two triangles, bottom-left/top-left/bottom-right and bottom-right/top-left/top-right, so
    // quads in one list stay unconnected.
    const float corners[6][4] = {{left, bottom, uLeft, vBottom},   {left, top, uLeft, vTop},
                                 {right, bottom, uRight, vBottom}, {right, bottom, uRight, vBottom},
                                 {left, top, uLeft, vTop},         {right, top, uRight, vTop}};
    for (const auto& corner : corners) {
        ScreenVertex& v = batchVertices_[batchPosition_++];
        v.x = corner[0];
        v.y = corner[1];
        v.z = z;
        v.colour = colour;
        v.u = corner[2];
        v.v = corner[3];
    }
}

void CBufferManager::EndQuads()
{
    // Unlocking and reporting happen only when BeginQuads locked a buffer. The state is reset
    // either way, so an AddQuad without a new BeginQuads does nothing.
    if (batchHandle_ >= 0) {
        UnlockVertices(batchHandle_);
        if (batchDropped_ > 0) {
            g_Log.Write("%d quads did not fit into vertex buffer %d", batchDropped_, batchHandle_);
        }
    }
    batchHandle_ = -1;
    batchVertices_ = nullptr;
    batchCapacity_ = 0;
    batchPosition_ = 0;
    batchDropped_ = 0;
}

void CBufferManager::ReleaseAll()
{
    // Records, formats and handles remain, so buffers only work again after CreateVertices or
    // CreateIndices is called through the same handles.
    for (VertexRecord& record : vertexBuffers_) {
        g_VideoDevice.ReleaseBuffer(record.buffer);
        record.valid = false;
    }
    for (IndexRecord& record : indexBuffers_) {
        g_VideoDevice.ReleaseBuffer(record.buffer);
        record.valid = false;
    }
}

int CBufferManager::FormatIndex(int handle) const
{
    return handle >= 0 && handle < int(vertexBuffers_.size()) ? vertexBuffers_[size_t(handle)].format : -1;
}

bool CBufferManager::IsValid(int handle) const
{
    return handle >= 0 && handle < int(vertexBuffers_.size()) && vertexBuffers_[size_t(handle)].valid;
}

gpu::VertexBuffer* CBufferManager::Buffer(int handle) const
{
    // Only a valid record exposes its buffer; any other gives null.
    return IsValid(handle) ? vertexBuffers_[size_t(handle)].buffer : nullptr;
}

int CBufferManager::VertexCount(int handle) const
{
    return handle >= 0 && handle < int(vertexBuffers_.size()) ? vertexBuffers_[size_t(handle)].vertexCount : 0;
}
