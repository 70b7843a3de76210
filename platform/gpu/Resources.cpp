/*
 * Implements the reference-counted resources a Device hands out, and the Device calls that create
 * them. Each Resource registers with its Device. When Release drops the count to zero, it makes
 * the context current, deletes the GL objects, unregisters and deletes itself. At that point
 * Device::Impl's Forget* methods clear every draw-state reference to the object. Textures are
 * edited through one CPU lock buffer per texture between LockRect and UnlockRect. Buffers keep a
 * CPU shadow that Unlock uploads whole. Compressed textures on devices with keepCompressedDecoded
 * keep their blocks on the CPU and hold decoded 8-bit ARGB in GL.
 */
#include "platform/gpu/Resources.h"

#include <algorithm>
#include <cstring>

#include "platform/gpu/BlockCompression.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceImpl.h"

namespace gpu {

namespace {

// Any type other than Cube and Volume maps to a plain 2D texture.
GLenum TargetOf(TextureType type)
{
    switch (type) {
    case TextureType::Cube: return GL_TEXTURE_CUBE_MAP;
    case TextureType::Volume: return GL_TEXTURE_3D;
    default: return GL_TEXTURE_2D;
    }
}

// Adding face 0 to 5 to POSITIVE_X gives GL's six face targets in Direct3D's face order. Other
// types ignore face.
GLenum FaceTarget(TextureType type, int face)
{
    return type == TextureType::Cube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : TargetOf(type);
}

// Counts halvings of the largest dimension down to 1. For example, 640x480x1 goes 640, 320, 160,
// 80, 40, 20, 10, 5, 2, 1, giving 10 levels. The 1 in max gives zero or negative sizes a single
// level.
int FullChainLength(int width, int height, int depth)
{
    int largest = std::max({width, height, depth, 1});
    int levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

}  // namespace

// ---- Resource -----------------------------------------------------------------------------

Resource::Resource(Device* device) : device_(device)
{
    // A resource made without a device is never tracked, and Release just deletes it.
    if (device_) {
        device_->Track(this);
    }
}

Resource::~Resource() = default;

uint32_t Resource::Release()
{
    // A release at a count of zero returns 0 without deleting again.
    if (references_ == 0) {
        return 0;
    }
    uint32_t left = --references_;
    if (left == 0) {
        if (device_) {
            Device* device = device_;
            // FreeDeviceObjects issues GL deletes, so the device's context must be current first.
            // Untrack follows only after the device state has forgotten the object.
            device->impl_->MakeCurrent();
            FreeDeviceObjects();
            device->Untrack(this);
            device_ = nullptr;
        }
        delete this;
    }
    return left;
}

// Frees the GL objects but keeps the C++ object for its holders. With device_ null, a later
// Release only deletes it.
void Resource::DetachFromDevice()
{
    if (device_) {
        FreeDeviceObjects();
        device_ = nullptr;
    }
}

// ---- Surface ------------------------------------------------------------------------------

Surface::Surface(Device* device, Kind kind, int width, int height, D3DFORMAT format)
    : Resource(device), kind_(kind), width_(width), height_(height), format_(format)
{
}

// Clears the owner's slot so that GetCubeMapSurface builds a fresh surface next time. It then
// drops the texture reference taken when this surface was created.
Surface::~Surface()
{
    // A texture's surface keeps its texture alive while the caller holds it.
    if (owner_) {
        Texture* owner = owner_;
        owner_ = nullptr;
        for (Surface*& slot : owner->surfaces_) {
            if (slot == this) {
                slot = nullptr;
            }
        }
        owner->Release();
    }
}

bool Surface::IsDepthStencil() const { return kind_ == Kind::DepthStencil; }

// The device forgets the surface before its renderbuffer goes. In the code here, only
// CreateDepthStencilSurface gives a surface a renderbuffer.
void Surface::FreeDeviceObjects()
{
    if (!device_) {
        return;
    }
    device_->impl_->ForgetSurface(this);
    if (renderbuffer_) {
        glDeleteRenderbuffers(1, &renderbuffer_);
        renderbuffer_ = 0;
    }
}

// ---- Texture ------------------------------------------------------------------------------

Texture::Texture(Device* device, const TextureDesc& desc) : Resource(device), desc_(desc) {}

// Levels outside the chain give 0; the others halve with a floor of 1. For example, width 100
// gives 12 at level 3 and 1 at level 7.
int Texture::LevelWidth(int level) const
{
    return level >= 0 && level < desc_.levels ? std::max(1, desc_.width >> level) : 0;
}

int Texture::LevelHeight(int level) const
{
    return level >= 0 && level < desc_.levels ? std::max(1, desc_.height >> level) : 0;
}

// Specifies every level and face with no data and nearest filtering. MAX_LEVEL is set to levels -
// 1, so a chain shorter than full still counts as complete.
bool Texture::Allocate()
{
    const gl::TextureFormatInfo* info = gl::FindTextureFormat(desc_.format);
    if (!info || !device_) {
        return false;
    }
    Device::Impl& d = *device_->impl_;
    // Clears earlier errors so that the check at the end sees only this allocation's calls.
    gl::DrainErrors();
    GLenum target = TargetOf(desc_.type);
    glGenTextures(1, &name_);
    d.BindForEdit(target, name_);
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, desc_.levels - 1);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, info->swizzle);
    int faces = desc_.type == TextureType::Cube ? 6 : 1;
    // Decoded mode keeps one block vector per face and level, indexed face * levels + level. The
    // GL storage becomes A8R8G8B8, while the swizzle set above still comes from the compressed
    // format.
    decoded_ = gl::IsCompressed(*info) && d.keepCompressedDecoded;
    if (decoded_) {
        blocks_.assign(size_t(faces) * size_t(desc_.levels), {});
        info = gl::FindTextureFormat(D3DFMT_A8R8G8B8);
    }
    for (int level = 0; level < desc_.levels; ++level) {
        int w = LevelWidth(level);
        int h = LevelHeight(level);
        int depth = std::max(1, desc_.depth >> level);
        for (int face = 0; face < faces; ++face) {
            GLenum faceTarget = FaceTarget(desc_.type, face);
            if (desc_.type == TextureType::Volume) {
                if (gl::IsCompressed(*info)) {
                    glCompressedTexImage3D(target, level, info->internalFormat, w, h, depth, 0,
                                           GLsizei(gl::ImageSize(*info, w, h, depth)), nullptr);
                } else {
                    glTexImage3D(target, level, GLint(info->internalFormat), w, h, depth, 0, info->pixelFormat,
                                 info->pixelType, nullptr);
                }
            } else if (gl::IsCompressed(*info)) {
                glCompressedTexImage2D(faceTarget, level, info->internalFormat, w, h, 0,
                                       GLsizei(gl::ImageSize(*info, w, h, 1)), nullptr);
            } else {
                glTexImage2D(faceTarget, level, GLint(info->internalFormat), w, h, 0, info->pixelFormat,
                             info->pixelType, nullptr);
            }
        }
    }
    // Any error from these calls fails the allocation; CreateTexture then releases the texture.
    return glGetError() == GL_NO_ERROR;
}

Surface* Texture::GetSurfaceLevel(int level) { return GetCubeMapSurface(D3DCUBEMAP_FACE_POSITIVE_X, level); }

// Surfaces are cached per face and level at face * levels + level. For example, with 6 faces and 3
// levels, face 2 level 1 is slot 7. A cached surface gets an AddRef before it is returned. Volumes
// have no surfaces.
Surface* Texture::GetCubeMapSurface(D3DCUBEMAP_FACES face, int level)
{
    int faces = desc_.type == TextureType::Cube ? 6 : 1;
    if (!device_ || desc_.type == TextureType::Volume || level < 0 || level >= desc_.levels || int(face) >= faces) {
        return nullptr;
    }
    surfaces_.resize(size_t(faces) * size_t(desc_.levels), nullptr);
    Surface*& slot = surfaces_[size_t(face) * size_t(desc_.levels) + size_t(level)];
    if (slot) {
        slot->AddRef();
        return slot;
    }
    slot = new Surface(device_, Surface::Kind::TextureLevel, LevelWidth(level), LevelHeight(level), desc_.format);
    slot->owner_ = this;
    slot->level_ = level;
    slot->face_ = int(face);
    // Each new surface holds a reference on its texture, dropped in ~Surface.
    AddRef();
    return slot;
}

HRESULT Texture::LockRect(int level, LockedRect& locked, bool discard, int face)
{
    int faces = desc_.type == TextureType::Cube ? 6 : 1;
    const gl::TextureFormatInfo* info = gl::FindTextureFormat(desc_.format);
    // Only one level and face of a texture can be locked at a time; a second LockRect fails until
    // UnlockRect.
    if (!device_ || !name_ || !info || lockedLevel_ >= 0 || level < 0 || level >= desc_.levels || face < 0 ||
        face >= faces) {
        return D3DERR_INVALIDCALL;
    }
    int w = LevelWidth(level);
    int h = LevelHeight(level);
    int depth = desc_.type == TextureType::Volume ? std::max(1, desc_.depth >> level) : 1;
    // With discard, the buffer is only resized and keeps whatever bytes it held before.
    lockBuffer_.resize(gl::ImageSize(*info, w, h, depth));
    if (!discard) {
        Device::Impl& d = *device_->impl_;
        d.MakeCurrent();
        d.WaitForDrawing();
        d.BindForEdit(TargetOf(desc_.type), name_);
        GLenum faceTarget = FaceTarget(desc_.type, face);
        if (decoded_) {
            const std::vector<uint8_t>& blocks = blocks_[size_t(face) * size_t(desc_.levels) + size_t(level)];
            // Blocks not yet uploaded, or sized for another level, read as zeros.
            if (blocks.size() == lockBuffer_.size()) {
                lockBuffer_ = blocks;
            } else {
                std::fill(lockBuffer_.begin(), lockBuffer_.end(), uint8_t(0));
            }
        } else if (gl::IsCompressed(*info)) {
            glGetCompressedTexImage(faceTarget, level, lockBuffer_.data());
        } else {
            glGetTexImage(faceTarget, level, info->pixelFormat, info->pixelType, lockBuffer_.data());
        }
    }
    locked.bits = lockBuffer_.data();
    locked.pitch = gl::RowPitch(*info, w);
    // For example, a compressed level has its slice pitch span block rows, per RowPitch and
    // RowCount.
    locked.slicePitch = locked.pitch * gl::RowCount(*info, h);
    lockedLevel_ = level;
    lockedFace_ = face;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(int level, int face)
{
    // A mismatched level or face leaves the lock in place. Past this check, the lock ends even if
    // the upload below is refused.
    if (lockedLevel_ < 0 || level != lockedLevel_ || face != lockedFace_) {
        return D3DERR_INVALIDCALL;
    }
    lockedLevel_ = -1;
    const gl::TextureFormatInfo* info = gl::FindTextureFormat(desc_.format);
    if (!device_ || !name_ || !info) {
        return D3DERR_INVALIDCALL;
    }
    Device::Impl& d = *device_->impl_;
    d.MakeCurrent();
    d.BindForEdit(TargetOf(desc_.type), name_);
    // Decoded textures store the caller's blocks and upload their decoded pixels instead.
    if (decoded_) {
        UploadDecoded(level, face, lockBuffer_);
        return D3D_OK;
    }
    int w = LevelWidth(level);
    int h = LevelHeight(level);
    GLenum faceTarget = FaceTarget(desc_.type, face);
    // For volumes, FaceTarget gives GL_TEXTURE_3D. The whole level is written from the lock
    // buffer.
    if (desc_.type == TextureType::Volume) {
        int depth = std::max(1, desc_.depth >> level);
        if (gl::IsCompressed(*info)) {
            glCompressedTexSubImage3D(faceTarget, level, 0, 0, 0, w, h, depth, info->internalFormat,
                                      GLsizei(lockBuffer_.size()), lockBuffer_.data());
        } else {
            glTexSubImage3D(faceTarget, level, 0, 0, 0, w, h, depth, info->pixelFormat, info->pixelType,
                            lockBuffer_.data());
        }
    } else if (gl::IsCompressed(*info)) {
        glCompressedTexSubImage2D(faceTarget, level, 0, 0, w, h, info->internalFormat, GLsizei(lockBuffer_.size()),
                                  lockBuffer_.data());
    } else {
        glTexSubImage2D(faceTarget, level, 0, 0, w, h, info->pixelFormat, info->pixelType, lockBuffer_.data());
    }
    return D3D_OK;
}

// Relies on the caller having bound the texture for editing, as UnlockRect does. The blocks are
// kept so a later LockRect hands back exactly what was written. Slices are assumed equal in size:
// sliceBytes is the total divided by depth.
void Texture::UploadDecoded(int level, int face, const std::vector<uint8_t>& blocks)
{
    blocks_[size_t(face) * size_t(desc_.levels) + size_t(level)] = blocks;
    const int w = LevelWidth(level);
    const int h = LevelHeight(level);
    const int depth = desc_.type == TextureType::Volume ? std::max(1, desc_.depth >> level) : 1;
    const size_t slicePixels = size_t(w) * size_t(h);
    const size_t sliceBytes = blocks.size() / size_t(depth);
    std::vector<uint32_t> argb(slicePixels * size_t(depth));
    for (int z = 0; z < depth; ++z) {
        DecodeBlocks(desc_.format, blocks.data() + sliceBytes * size_t(z), w, h, argb.data() + slicePixels * size_t(z),
                     device_->impl_->decodedInterpolation);
    }
    // 0xAARRGGBB words are B, G, R, A bytes in memory.
    if (desc_.type == TextureType::Volume) {
        glTexSubImage3D(GL_TEXTURE_3D, level, 0, 0, 0, w, h, depth, GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
    } else {
        glTexSubImage2D(FaceTarget(desc_.type, face), level, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
    }
}

// The check uses the Direct3D format, so decoded compressed textures are skipped too, as are
// textures with a single level.
void Texture::GenerateMipmaps()
{
    const gl::TextureFormatInfo* info = gl::FindTextureFormat(desc_.format);
    if (!device_ || !name_ || !info || gl::IsCompressed(*info) || desc_.levels < 2) {
        return;
    }
    Device::Impl& d = *device_->impl_;
    d.MakeCurrent();
    d.BindForEdit(TargetOf(desc_.type), name_);
    glGenerateMipmap(TargetOf(desc_.type));
}

void Texture::FreeDeviceObjects()
{
    if (!device_) {
        return;
    }
    // Stages holding this texture are cleared, and the state mirror drops the name, before it is
    // deleted.
    device_->impl_->ForgetTexture(this);
    if (name_) {
        device_->impl_->gl.ForgetTexture(name_);
        glDeleteTextures(1, &name_);
        name_ = 0;
    }
}

// ---- buffers ------------------------------------------------------------------------------

VertexBuffer::VertexBuffer(Device* device, uint32_t size, DWORD fvf) : Resource(device), shadow_(size), fvf_(fvf) {}

// Writes stay in the shadow until Unlock sends all of it.
void* VertexBuffer::Lock() { return shadow_.data(); }

void VertexBuffer::Unlock()
{
    if (!device_ || !name_) {
        return;
    }
    device_->impl_->MakeCurrent();
    // A whole new store each time: draws still reading the old one need not be waited for.
    glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(shadow_.size()), shadow_.data(), GL_STATIC_DRAW);
}

void VertexBuffer::FreeDeviceObjects()
{
    if (!device_) {
        return;
    }
    device_->impl_->ForgetVertexBuffer(this);
    if (name_) {
        device_->impl_->gl.ForgetBuffer(name_);
        glDeleteBuffers(1, &name_);
        name_ = 0;
    }
}

IndexBuffer::IndexBuffer(Device* device, uint32_t count) : Resource(device), shadow_(count) {}

uint16_t* IndexBuffer::Lock() { return shadow_.data(); }

void IndexBuffer::Unlock()
{
    if (!device_ || !name_) {
        return;
    }
    device_->impl_->MakeCurrent();
    // The copy target leaves the element binding of whatever vertex array is bound alone.
    glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    // Size in bytes: two per 16-bit index.
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(shadow_.size() * sizeof(uint16_t)), shadow_.data(), GL_STATIC_DRAW);
}

void IndexBuffer::FreeDeviceObjects()
{
    if (!device_) {
        return;
    }
    device_->impl_->ForgetIndexBuffer(this);
    if (name_) {
        device_->impl_->gl.ForgetBuffer(name_);
        glDeleteBuffers(1, &name_);
        name_ = 0;
    }
}

// ---- Query --------------------------------------------------------------------------------

Query::Query(Device* device) : Resource(device) {}

// ended_ goes false so GetData refuses this query until End.
void Query::Begin()
{
    if (!device_ || !name_) {
        return;
    }
    Device::Impl& d = *device_->impl_;
    d.MakeCurrent();
    // One sample count runs at a time in GL; a new one ends the one before.
    if (d.activeQuery) {
        d.activeQuery->End();
    }
    glBeginQuery(GL_SAMPLES_PASSED, name_);
    d.activeQuery = this;
    ended_ = false;
}

// Does nothing unless this query is the running one. For example, a query already ended by another
// query's Begin stays ended with its result.
void Query::End()
{
    if (!device_ || !name_) {
        return;
    }
    Device::Impl& d = *device_->impl_;
    if (d.activeQuery != this) {
        return;
    }
    d.MakeCurrent();
    glEndQuery(GL_SAMPLES_PASSED);
    d.activeQuery = nullptr;
    ended_ = true;
}

// With wait, GL_QUERY_RESULT blocks until the count is ready. Without it, S_FALSE means not ready
// yet.
HRESULT Query::GetData(uint32_t& visiblePixels, bool wait)
{
    if (!device_ || !name_ || !ended_) {
        return D3DERR_INVALIDCALL;
    }
    device_->impl_->MakeCurrent();
    if (!wait) {
        GLuint available = 0;
        glGetQueryObjectuiv(name_, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) {
            // Asking again later is enough: GL sends what the query waits on by itself, and a
            // flush here would split the frame's work at every poll.
            return S_FALSE;
        }
    }
    GLuint samples = 0;
    glGetQueryObjectuiv(name_, GL_QUERY_RESULT, &samples);
    visiblePixels = samples;
    return D3D_OK;
}

void Query::FreeDeviceObjects()
{
    if (!device_) {
        return;
    }
    // A query still running is ended before its name is deleted.
    device_->impl_->ForgetQuery(this);
    if (name_) {
        glDeleteQueries(1, &name_);
        name_ = 0;
    }
}

// ---- Impl: resources going away -----------------------------------------------------------

void Device::Impl::ForgetTexture(Texture* texture)
{
    // Releasing a texture that is still set unbinds it, as Direct3D's reference would have
    // kept it alive.
    for (size_t stage = 0; stage < textures.size(); ++stage) {
        // Each stage holding the texture gets its dirty bit, so only those stages are rebuilt.
        if (textures[stage] == texture) {
            textures[stage] = nullptr;
            dirtyTextureStages |= 1u << stage;
            dirty |= kDirtyTextures | kDirtyProgram;
        }
    }
}

void Device::Impl::ForgetVertexBuffer(VertexBuffer* buffer)
{
    if (stream == buffer) {
        stream = nullptr;
        dirty |= kDirtyVertexInput;
    }
    for (auto it = vertexArrays.begin(); it != vertexArrays.end();) {
        // Vertex arrays are keyed by buffer name, so every array built on this buffer is deleted
        // with it. The current pointer is cleared because it points into the erased entry.
        if (it->first.buffer == buffer->name_) {
            if (vertexArray == &it->second) {
                vertexArray = nullptr;
                dirty |= kDirtyVertexInput;
            }
            gl.ForgetVertexArray(it->second.name);
            glDeleteVertexArrays(1, &it->second.name);
            it = vertexArrays.erase(it);
        } else {
            ++it;
        }
    }
}

void Device::Impl::ForgetIndexBuffer(IndexBuffer* buffer)
{
    if (indices == buffer) {
        indices = nullptr;
    }
    // A vertex array keeps the deleted store bound; the next indexed draw binds afresh.
    for (auto& [key, array] : vertexArrays) {
        if (array.elementBuffer == buffer->name_) {
            // The sentinel matches no buffer name, so a new buffer that reuses this name still
            // gets bound.
            array.elementBuffer = 0xFFFFFFFFu;
        }
    }
}

void Device::Impl::ForgetQuery(Query* query)
{
    if (activeQuery == query) {
        glEndQuery(GL_SAMPLES_PASSED);
        activeQuery = nullptr;
    }
}

// ---- Device: creating resources -----------------------------------------------------------

HRESULT Device::CreateVertexBuffer(uint32_t size, DWORD fvf, VertexBuffer** buffer)
{
    // The GL store is specified from the shadow at once, so GL and the shadow start out equal.
    if (!buffer || size == 0) {
        return D3DERR_INVALIDCALL;
    }
    impl_->MakeCurrent();
    auto* created = new VertexBuffer(this, size, fvf);
    glGenBuffers(1, &created->name_);
    glBindBuffer(GL_COPY_WRITE_BUFFER, created->name_);
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(size), created->shadow_.data(), GL_STATIC_DRAW);
    *buffer = created;
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(uint32_t count, IndexBuffer** buffer)
{
    // count is in 16-bit indices.
    if (!buffer || count == 0) {
        return D3DERR_INVALIDCALL;
    }
    impl_->MakeCurrent();
    auto* created = new IndexBuffer(this, count);
    glGenBuffers(1, &created->name_);
    glBindBuffer(GL_COPY_WRITE_BUFFER, created->name_);
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(count * sizeof(uint16_t)), created->shadow_.data(), GL_STATIC_DRAW);
    *buffer = created;
    return D3D_OK;
}

HRESULT Device::CreateTexture(const TextureDesc& desc, Texture** texture)
{
    if (!texture) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    const gl::TextureFormatInfo* info = gl::FindTextureFormat(desc.format);
    // Compressed formats need the device's s3tc support.
    if (!info || (gl::IsCompressed(*info) && !impl_->s3tc)) {
        return D3DERR_NOTAVAILABLE;
    }
    int limit = caps_.maxTextureSize;
    bool volume = desc.type == TextureType::Volume;
    // Cube maps must be square, and volumes need a depth within the size limit.
    if (desc.width < 1 || desc.height < 1 || desc.width > limit || desc.height > limit || desc.levels < 0 ||
        (volume && (desc.depth < 1 || desc.depth > limit)) ||
        (desc.type == TextureType::Cube && desc.width != desc.height)) {
        return D3DERR_INVALIDCALL;
    }
    // A volume render target is an invalid call. A format that cannot be rendered to is reported
    // as not available.
    if (desc.renderTarget && (volume || !info->renderable)) {
        return volume ? D3DERR_INVALIDCALL : D3DERR_NOTAVAILABLE;
    }
    TextureDesc actual = desc;
    if (!volume) {
        actual.depth = 1;
    }
    int full = FullChainLength(actual.width, actual.height, actual.depth);
    // Zero asks for the full chain, and larger requests are capped at it. For example, 256x64
    // gives 9 levels for both 0 and 20.
    actual.levels = desc.levels == 0 ? full : std::min(desc.levels, full);
    impl_->MakeCurrent();
    auto* created = new Texture(this, actual);
    if (!created->Allocate()) {
        created->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = created;
    return D3D_OK;
}

HRESULT Device::CreateDepthStencilSurface(int width, int height, D3DFORMAT format, Surface** surface)
{
    if (!surface) {
        return D3DERR_INVALIDCALL;
    }
    *surface = nullptr;
    gl::DepthFormatInfo info{};
    if (!gl::FindDepthFormat(format, info)) {
        return D3DERR_NOTAVAILABLE;
    }
    if (width < 1 || height < 1 || width > caps_.maxRenderTargetSize || height > caps_.maxRenderTargetSize) {
        return D3DERR_INVALIDCALL;
    }
    impl_->MakeCurrent();
    // Clears earlier errors so the check after glRenderbufferStorage reflects only this
    // allocation.
    gl::DrainErrors();
    auto* created = new Surface(this, Surface::Kind::DepthStencil, width, height, format);
    glGenRenderbuffers(1, &created->renderbuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, created->renderbuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, info.internalFormat, width, height);
    if (glGetError() != GL_NO_ERROR) {
        created->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *surface = created;
    return D3D_OK;
}

HRESULT Device::CreateQuery(Query** query)
{
    if (!query) {
        return D3DERR_INVALIDCALL;
    }
    *query = nullptr;
    // Fails when the device's caps lack occlusion queries.
    if (!caps_.occlusionQueries) {
        return D3DERR_NOTAVAILABLE;
    }
    impl_->MakeCurrent();
    auto* created = new Query(this);
    glGenQueries(1, &created->name_);
    *query = created;
    return D3D_OK;
}

}  // namespace gpu
