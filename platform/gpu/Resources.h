#pragma once
// Device resources with Direct3D 9 lifetime rules: the creator holds one reference, AddRef
// adds one, Release drops one and frees the object at zero. A resource outlives its device
// safely: once the device is gone it owns no GL object and its operations fail.

#include <cstdint>
#include <vector>

#include "platform/gpu/D3D9Types.h"

namespace gpu {

class Device;
class Texture;

class Resource {
public:
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;
    uint32_t AddRef() { return ++references_; }
    uint32_t Release();

protected:
    explicit Resource(Device* device);
    virtual ~Resource();
    // Frees the GL objects; called once, by the destructor or when the device goes away first.
    virtual void FreeDeviceObjects() = 0;
    Device* device_ = nullptr;

private:
    friend class Device;
    void DetachFromDevice();
    uint32_t references_ = 1;
};

enum class TextureType { Texture2D, Cube, Volume };

struct TextureDesc {
    TextureType type = TextureType::Texture2D;
    int width = 0;
    int height = 0;
    int depth = 1;
    int levels = 1;
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    bool renderTarget = false;
    bool dynamic = false;
};

struct LockedRect {
    void* bits = nullptr;
    int pitch = 0;       // bytes from one row (or block row) to the next
    int slicePitch = 0;  // volume textures: bytes from one slice to the next
};

// One level (and face) of a texture, a depth-stencil surface, or the device's back buffer.
// A clear of a whole depth-stencil buffer not made yet: it waits for the first draw that tests
// depth or stencil there, so a frame that draws nothing with them costs no clear.
struct PendingDepthClear {
    bool depth = false;
    bool stencil = false;
    float z = 1.0f;
    uint8_t s = 0;
    bool Any() const { return depth || stencil; }
    void Merge(const PendingDepthClear& later)
    {
        if (later.depth) {
            depth = true;
            z = later.z;
        }
        if (later.stencil) {
            stencil = true;
            s = later.s;
        }
    }
};

class Surface : public Resource {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    D3DFORMAT Format() const { return format_; }
    bool IsDepthStencil() const;
    bool IsBackBuffer() const { return kind_ == Kind::BackBuffer; }
    // The texture this surface is a level of, or null.
    Texture* Owner() const { return owner_; }
    int Level() const { return level_; }
    int Face() const { return face_; }

private:
    friend class Device;
    friend class Texture;
    enum class Kind { TextureLevel, DepthStencil, BackBuffer };
    Surface(Device* device, Kind kind, int width, int height, D3DFORMAT format);
    ~Surface() override;
    void FreeDeviceObjects() override;
    Kind kind_;
    int width_;
    int height_;
    D3DFORMAT format_;
    Texture* owner_ = nullptr;
    int level_ = 0;
    int face_ = 0;
    uint32_t renderbuffer_ = 0;  // depth-stencil surfaces
    // Every stencil value is `stencilValue_` (cleared, and no draw with the stencil test since):
    // a depth clear may then clear the stencil along, which is cheaper than sparing it.
    bool stencilUniform_ = false;
    uint8_t stencilValue_ = 0;
    PendingDepthClear pendingClear_;  // of its renderbuffer
};

class Texture : public Resource {
public:
    const TextureDesc& Desc() const { return desc_; }
    // Level size; a level past the chain gives 0.
    int LevelWidth(int level) const;
    int LevelHeight(int level) const;
    // Surfaces come back with a reference the caller releases. Null for volumes or out of range.
    Surface* GetSurfaceLevel(int level);
    Surface* GetCubeMapSurface(D3DCUBEMAP_FACES face, int level);
    // Locks a whole level (face 0..5 for cubes) in the texture's own format; the data is uploaded
    // on Unlock. Discarding locks hand out uninitialised memory; others read the level back first.
    HRESULT LockRect(int level, LockedRect& locked, bool discard = false, int face = 0);
    HRESULT UnlockRect(int level, int face = 0);
    // Fills every level below 0 from level 0.
    void GenerateMipmaps();
    uint32_t GlName() const { return name_; }

private:
    friend class Device;
    friend class Surface;
    Texture(Device* device, const TextureDesc& desc);
    // Creates the GL texture with every level of the chain; false when GL refuses.
    bool Allocate();
    void FreeDeviceObjects() override;
    // Uploads a compressed level kept decoded: remembers its blocks and sends their pixels.
    void UploadDecoded(int level, int face, const std::vector<uint8_t>& blocks);
    TextureDesc desc_;
    uint32_t name_ = 0;
    // A compressed texture on a device that keeps them decoded (Device::KeepCompressedTexturesDecoded)
    // holds 32-bit pixels in GL; `blocks_` keeps what each level and face was last given, which
    // is what a lock hands out.
    bool decoded_ = false;
    std::vector<std::vector<uint8_t>> blocks_;
    std::vector<uint8_t> lockBuffer_;
    int lockedLevel_ = -1;
    int lockedFace_ = 0;
    std::vector<Surface*> surfaces_;  // lazily created, one per level and face
};

class VertexBuffer : public Resource {
public:
    uint32_t Size() const { return uint32_t(shadow_.size()); }
    DWORD Fvf() const { return fvf_; }
    // Managed-pool semantics: Lock returns the system-memory copy, Unlock uploads it.
    void* Lock();
    void Unlock();
    uint32_t GlName() const { return name_; }

private:
    friend class Device;
    VertexBuffer(Device* device, uint32_t size, DWORD fvf);
    void FreeDeviceObjects() override;
    std::vector<uint8_t> shadow_;
    DWORD fvf_;
    uint32_t name_ = 0;
};

class IndexBuffer : public Resource {
public:
    uint32_t Count() const { return uint32_t(shadow_.size()); }
    uint16_t* Lock();
    void Unlock();
    uint32_t GlName() const { return name_; }

private:
    friend class Device;
    IndexBuffer(Device* device, uint32_t count);
    void FreeDeviceObjects() override;
    std::vector<uint16_t> shadow_;
    uint32_t name_ = 0;
};

class Query : public Resource {
public:
    void Begin();
    void End();
    // S_OK with the number of samples that passed, S_FALSE while the result is pending
    // (never with `wait`), an error when the query was never ended.
    HRESULT GetData(uint32_t& visiblePixels, bool wait);

private:
    friend class Device;
    explicit Query(Device* device);
    void FreeDeviceObjects() override;
    uint32_t name_ = 0;
    bool ended_ = false;
};

}  // namespace gpu
