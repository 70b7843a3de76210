#pragma once
// Owner of every vertex and index buffer the engine draws from. Callers keep an integer handle
// (the record's index, -1 for none), create or recreate the buffer through it, lock it to write
// and bind it before drawing. Buffers live in the managed pool, so a device reset leaves them
// whole. The manager also fixes the engine's four vertex layouts and writes the screen quads
// that every two-dimensional overlay draws with.

#include <cstdint>
#include <vector>

#include "platform/gpu/D3D9Types.h"

namespace gpu {
class IndexBuffer;
class VertexBuffer;
}  // namespace gpu
namespace platform {
class Window;
}

// ---- the engine's vertex layouts ----------------------------------------------------------

struct StaticVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(StaticVertex) == 36);

// The format code names three coordinate sets but only two are stored: no effect reads a third.
struct StaticVertex2 {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR colour;
    float u, v;
    float u2, v2;
};
static_assert(sizeof(StaticVertex2) == 44);

struct SkinnedVertex {
    float x, y, z;
    float weights[4];
    uint8_t bones[4];
    float nx, ny, nz;
    D3DCOLOR colour;
    float u, v;
    float u2, v2;
};
static_assert(sizeof(SkinnedVertex) == 64);

// Pre-transformed: x and y in pixels, z the depth, rhw the reciprocal of w.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

constexpr DWORD kStaticVertexFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;   // 0x152
constexpr DWORD kStaticVertex2Fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX3;  // 0x352
constexpr DWORD kSkinnedVertexFvf =
    D3DFVF_XYZB5 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2;  // 0x125E
constexpr DWORD kScreenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;           // 0x144

// One element of a vertex declaration, with Direct3D's numbering of types and usages.
struct TVertexElement {
    uint16_t stream = 0;
    uint16_t offset = 0;
    uint8_t type = 0;
    uint8_t method = 0;
    uint8_t usage = 0;
    uint8_t usageIndex = 0;
    bool operator==(const TVertexElement&) const = default;
};

enum : uint8_t {
    kDeclFloat2 = 1,
    kDeclFloat3 = 2,
    kDeclFloat4 = 3,
    kDeclColour = 4,
    kDeclUbyte4 = 5,
};
enum : uint8_t {
    kUsagePosition = 0,
    kUsageBlendWeight = 1,
    kUsageBlendIndices = 2,
    kUsageNormal = 3,
    kUsageTexCoord = 5,
    kUsagePositionT = 9,
    kUsageColour = 10,
};

struct TVertexFormat {
    DWORD code = 0;
    std::vector<TVertexElement> elements;
    uint32_t stride = 0;
    // Formats are the same when code, every element and stride agree.
    bool SameLayout(const TVertexFormat& other) const
    {
        return code == other.code && elements == other.elements && stride == other.stride;
    }
};

enum TVertexFormatKind { kStaticVertex = 0, kStaticVertex2 = 1, kSkinnedVertex = 2, kScreenVertexFormat = 3 };

class CBufferManager {
public:
    CBufferManager();
    ~CBufferManager();
    CBufferManager(const CBufferManager&) = delete;
    CBufferManager& operator=(const CBufferManager&) = delete;

    // Defines the four layouts. The device is reached through the video device.
    void Init(platform::Window* window);
    // One of the four layouts defined by Init.
    const TVertexFormat& Layout(TVertexFormatKind kind) const { return layouts_[kind]; }

    // `handle` is in/out: a valid index is recreated in place, anything else gets a new record.
    void CreateVertices(int& handle, const TVertexFormat& format, int vertexCount);
    void CreateVertices(int& handle, TVertexFormatKind kind, int vertexCount)
    {
        CreateVertices(handle, layouts_[kind], vertexCount);
    }
    void CreateIndices(int& handle, int indexCount);

    // The whole buffer. A record whose buffer could not be created hands out memory of the size
    // asked for, so that writers stay inside it while draws show nothing; unknown handles give null.
    void* LockVertices(int handle);
    void UnlockVertices(int handle);
    uint16_t* LockIndices(int handle);
    void UnlockIndices(int handle);

    // Stream 0 is the only stream the device offers.
    void BindVertices(int stream, int handle);
    void BindIndices(int handle);

    // Four ScreenVertex vertices for the quads below: z 0.99, rhw 0.5, opaque white, texture
    // corners (0,1), (0,0), (1,1), (1,0) in strip order.
    void CreateScreenQuad(int& handle);
    // Quads in fractions of the current viewport, written as four ScreenVertex vertices for a
    // two-triangle strip. rhw is never written: the owner fills it once at creation.
    void WriteQuad(int handle, float x, float y, float width, float height, D3DCOLOR colour, float uLeft, float vTop,
                   float uRight, float vBottom, float z);
    void WriteQuadColours(int handle, float x, float y, float width, float height, D3DCOLOR topLeft, D3DCOLOR topRight,
                          D3DCOLOR bottomLeft, D3DCOLOR bottomRight, float uLeft, float vTop, float uRight,
                          float vBottom, float z);
    // Turned by `angle` degrees about (cx, cy), keeping its shape on a 4:3 viewport.
    void WriteRotatedQuad(int handle, float angle, float cx, float cy, float width, float height, D3DCOLOR colour,
                          float uLeft, float vTop, float uRight, float vBottom, float z);

    // Many quads into one buffer as a triangle list, six vertices each. Quads beyond the
    // buffer's size are dropped and reported by EndQuads.
    void BeginQuads(int handle);
    void AddQuad(float x, float y, float width, float height, D3DCOLOR colour, float uLeft, float vTop, float uRight,
                 float vBottom, float z);
    void EndQuads();

    // Releases every buffer (records stay, not valid); before the device goes away.
    void ReleaseAll();

    // ---- inspection ----------------------------------------------------------------------
    int VertexBufferCount() const { return int(vertexBuffers_.size()); }
    int IndexBufferCount() const { return int(indexBuffers_.size()); }
    int FormatCount() const { return int(formats_.size()); }
    // The entry of the format list a buffer uses, -1 for an unknown handle.
    int FormatIndex(int handle) const;
    bool IsValid(int handle) const;
    gpu::VertexBuffer* Buffer(int handle) const;
    int VertexCount(int handle) const;

private:
    struct FormatRecord {
        TVertexFormat format;
        int declaration = 0;  // identity of the declaration made for this layout
    };
    struct VertexRecord {
        int format = -1;
        gpu::VertexBuffer* buffer = nullptr;
        bool valid = false;
        int vertexCount = 0;
        std::vector<uint8_t> spare;  // stands in for a buffer that could not be created
    };
    struct IndexRecord {
        gpu::IndexBuffer* buffer = nullptr;
        bool valid = false;
        std::vector<uint16_t> spare;
    };

    int FindOrAddFormat(const TVertexFormat& format);
    // The quad's vertices when the buffer holds at least `count` ScreenVertex vertices, else null.
    ScreenVertex* LockScreenVertices(int handle, int count);

    TVertexFormat layouts_[4];
    std::vector<FormatRecord> formats_;
    std::vector<VertexRecord> vertexBuffers_;
    std::vector<IndexRecord> indexBuffers_;
    int declarationsMade_ = 0;

    // Quad batch state.
    int batchHandle_ = -1;
    ScreenVertex* batchVertices_ = nullptr;
    int batchCapacity_ = 0;
    int batchPosition_ = 0;
    int batchDropped_ = 0;
    int viewportX_ = 0, viewportY_ = 0, viewportWidth_ = 0, viewportHeight_ = 0;
};

extern CBufferManager g_BufferManager;
