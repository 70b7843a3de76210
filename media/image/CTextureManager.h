#pragma once
// The one owner of every texture: image files (2D, cube, volume), animated lists (".ifl"),
// render targets and dynamic textures created empty, depth surfaces, and the desktop snapshot.
// Callers keep a texture handle and ask the manager to bind, lock, copy or render into it.
// Records are appended and never removed, so a handle stays valid for the life of the program;
// a record that failed to load stays in the table, not loaded, and binds nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "app/CVideoDevice.h"
#include "media/archive/MediaFiles.h"
#include "media/image/CTextureCodec.h"
#include "platform/Parsed.h"

namespace platform {
class Window;
}

// Animated lists are a kind of the manager's own next to the device's resource kinds.
constexpr int kKindAnimatedList = 6;

struct TTextureHandle {
    char name[128] = "none";
    char folder[128] = "";
    int32_t index = -1;
};

struct TTextureFrame {
    float duration = 0.0f;  // seconds
    TTextureHandle texture;
};

struct TTextureRecord {
    gpu::Texture* texture = nullptr;
    gpu::Surface* surface = nullptr;  // depth surfaces
    char name[128] = "";
    char folder[128] = "";
    bool loaded = false;
    bool fromFile = false;
    bool created = false;
    float time = 0.0f;  // clock of an animated list
    std::vector<TTextureFrame> frames;
    int width = 0;  // created resources; 0 for files
    int height = 0;
    int kind = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    bool releasedForReset = false;
    // Counts the device resources made for a created record: what a caller drew into a render
    // target is gone whenever it changes (a device reset makes the resource again, empty).
    uint32_t generation = 0;
    std::vector<gpu::Surface*> surfaces;  // levels (or cube faces) handed out by Surface()
};

class CTextureManager {
public:
    static constexpr int kRenderTargetStackDepth = 5;

    CTextureManager();
    ~CTextureManager();
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    // After the device exists: the size limit, the fallback and block-compressed formats, an
    // empty render-target stack.
    void SetDevice(D3DFORMAT adapterFormat, platform::Window* window);

    // By file name and folder ("Data/Textures/"); "none" or an empty name gives an empty handle.
    // With `reuse` a record of the same name and folder (letter case counts) is shared, and
    // loaded again when it is not loaded.
    TTextureHandle Load(const std::string& name, const std::string& folder, bool reuse);
    TTextureHandle LoadFromMemory(ByteSpan bytes, const std::string& name, const std::string& folder, bool reuse);
    // An empty resource of kind 0 (dynamic), 1 (cube), 3 (render target), 5 (depth surface) or 7
    // (cube render target). With `reuse` a record of the same kind and size is shared (depth
    // surfaces: one at least as large).
    TTextureHandle Create(int width, int height, int kind, D3DFORMAT format, bool reuse);
    // The desktop as it was at start-up, as the texture "Screen".
    TTextureHandle CaptureDesktop();
    // The picture CaptureDesktop turns into a texture, 0x..RRGGBB rows from the top; taken by the
    // program at start-up before its windows cover the screen. Black until then.
    // Takes the desktop picture from the X display, if there is one; false leaves it black.
    bool GrabDesktopSnapshot();
    void SetDesktopSnapshot(int width, int height, std::vector<uint32_t> xrgb);

    // Stage 0..7; -1, an unknown index or an unloaded record leaves the stage without texture.
    void Bind(int stage, int index);
    // A level of a 2D texture, a face of a cube, or the depth surface; owned by the manager.
    gpu::Surface* Surface(int index, int level);
    // Kinds 0 and 3 only; the level's old contents are discarded.
    void* Lock(int index, int level, int& pitch);
    void Unlock(int index, int level);
    void Copy(int sourceIndex, int targetIndex);
    void CopyBackBuffer(int targetIndex);
    void SetRenderTarget(int colourIndex, int depthIndex);
    // At most five pairs; a further push is refused (false, logged).
    bool PushRenderTarget();
    void PopRenderTarget();
    int RenderTargetDepth() const { return stackTop_ + 1; }
    // A DDS file of the texture.
    bool Save(int index, const std::string& path);

    // Advances every animated list by the frame time.
    void Update(float seconds);
    // The frame of an animated list that Bind shows now, -1 for anything else.
    int CurrentFrame(int index) const;

    void Free(int index);
    void FreeAll();
    void OnDeviceLost();
    void OnDeviceReset();

    void SetUseArchive(bool useArchive) { source_.SetUseArchive(useArchive); }
    bool UseArchive() const { return source_.UseArchive(); }
    void SetAllowCompression(bool allow) { allowCompression_ = allow; }
    bool AllowCompression() const { return allowCompression_; }
    bool CompressionSupported() const { return compressionSupported_; }
    D3DFORMAT CompressedFormat() const { return compressedFormat_; }
    D3DFORMAT FallbackFormat() const { return fallbackFormat_; }
    int MaxTextureWidth() const { return maxTextureWidth_; }
    // A smaller texture size limit than the device's (tests of the fallback); 0 removes it.
    void LimitTextureSize(int limit);

    int RecordCount() const { return int(records_.size()); }
    const TTextureRecord* Record(int index) const;
    // The device texture of a loaded record (a list: its current frame's), or null.
    gpu::Texture* Texture(int index) const;

    // The handle of a record as Load gave it; an empty handle for an unknown index.
    TTextureHandle HandleFor(int index) const;

private:
    int FindRecord(const std::string& name, const std::string& folder) const;
    int PrepareRecord(const std::string& name, const std::string& folder, bool reuse, bool& alreadyLoaded);
    // Loads a record from `bytes`, or with `bytes` null from its file in the archive or on disk.
    void LoadRecord(int index, const uint8_t* bytes, size_t size);
    void LoadList(int index, ByteSpan bytes);
    bool CreateResource(TTextureRecord& record, int width, int height);
    void ReleaseResource(TTextureRecord& record);
    D3DFORMAT FileFormat(const std::string& name) const;
    void ClearStack();

    std::vector<TTextureRecord> records_;
    CMediaSource source_;
    D3DFORMAT adapterFormat_ = D3DFMT_X8R8G8B8;
    D3DFORMAT compressedFormat_ = D3DFMT_UNKNOWN;
    bool compressionSupported_ = false;
    bool allowCompression_ = true;
    D3DFORMAT fallbackFormat_ = D3DFMT_R5G6B5;
    int maxTextureWidth_ = 0;
    int sizeLimit_ = 0;
    struct SavedTargets {
        gpu::Surface* colour = nullptr;
        gpu::Surface* depth = nullptr;
    };
    SavedTargets stack_[kRenderTargetStackDepth];
    int stackTop_ = -1;
    int desktopWidth_ = 1;
    int desktopHeight_ = 1;
    std::vector<uint32_t> desktop_{0};
};

extern CTextureManager g_TextureManager;
