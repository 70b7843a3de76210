#pragma once
// The one object through which the program talks to the graphics device: adapters and modes,
// the video settings and their file, device creation with the safe-mode fallback, brightness,
// thin wrappers for every device call the engine makes, the current transforms with the view
// frustum, occlusion queries and the editors' marker shapes.

#include <memory>
#include <string>
#include <vector>

#include "app/AdapterTable.h"
#include "app/EditorShapes.h"
#include "app/Frustum.h"
#include "math/Matrix.h"
#include "math/Vector.h"
#include "platform/gpu/Device.h"

namespace platform {
class Window;
}

// Resource kinds shared with the texture manager.
enum ResourceKind : int {
    kKindTexture = 0,
    kKindCubeTexture = 1,
    kKindVolumeTexture = 2,
    kKindRenderTarget = 3,
    kKindDepthSurface = 5,
    kKindCubeRenderTarget = 7,
};

// Image files are decoded by the media library, which builds on this one: it hands its codec
// to the video device before any texture is loaded.
class ITextureCodec {
public:
    virtual ~ITextureCodec() = default;
    // width and height 0 keep the image's size, D3DFMT_UNKNOWN its format, mipLevels 0 asks for
    // a full chain. `kind` receives the resource kind the image makes (0, 1 or 2).
    virtual HRESULT Load(gpu::Device& device, const uint8_t* data, size_t size, int width, int height, D3DFORMAT format,
                         int mipLevels, gpu::Texture** texture, int* kind) = 0;
    virtual HRESULT Save(gpu::Device& device, const std::string& file, gpu::Texture* texture, int kind) = 0;
};

struct VideoSettings {
    int width = 0;
    int height = 0;
    D3DFORMAT displayFormat = D3DFMT_UNKNOWN;
    D3DFORMAT depthFormat = D3DFMT_D16;
    int multisampleType = 0;
    int windowed = 0;  // 0 full screen, 1 window
    int bitCount = 16;
    int brightness = 100;
};

class CVideoDevice {
public:
    CVideoDevice();
    ~CVideoDevice();
    CVideoDevice(const CVideoDevice&) = delete;
    CVideoDevice& operator=(const CVideoDevice&) = delete;

    // Tests hand in their own adapters; by default the system's are probed on Initialize.
    void SetAdapterSource(std::unique_ptr<gpu::IAdapterSource> source);
    // The folder video.ini lives in (the working directory unless set).
    void SetSettingsPath(const std::string& path) { settingsPath_ = path; }
    // The screen saver places its windows itself (one per monitor, its test window, a screen
    // locker's window): the device then draws into the window as it is and never moves, sizes
    // or enlarges it. A full-screen mode still renders at the mode's size, scaled into the window.
    void SetWindowPlacedByCaller(bool placed) { windowPlacedByCaller_ = placed; }

    // ---- set-up and settings -------------------------------------------------------------
    HRESULT Initialize();
    void ReadSettings();
    void WriteSettings();
    void DefaultSettings();
    void SelectMode(int width, int height, int bitCount, int multisampleType);
    // The same for the size of a window or screen the picture fills (the desktop's own
    // resolution): taken whether or not the mode table lists it.
    void SelectWindowMode(int width, int height, int bitCount, int multisampleType);
    void NextMode(ModeChoice& mode) const;
    void PreviousMode(ModeChoice& mode) const;
    int CreateDevice(platform::Window* window);
    int Reset(platform::Window* window);
    HRESULT TestCooperativeLevel() const;
    void ApplyBrightness();
    void Release();
    HRESULT ShowError(HRESULT code);
    // The gamma ramp for a brightness (100 = neutral).
    static gpu::GammaRamp BrightnessRamp(int brightness);

    VideoSettings& Settings() { return settings_; }
    const VideoSettings& Settings() const { return settings_; }
    int AdapterCount() const { return adapterCount_; }
    int SelectedAdapter() const { return selectedAdapter_; }
    const AdapterRecord& Adapter(int index) const { return adapters_[index]; }
    const gpu::DisplayMode& DesktopMode() const { return desktopMode_; }
    const gpu::PresentParameters& PresentParameters() const { return presentParameters_; }
    int PresentParity() const { return presentParity_; }
    bool HasDirect3D() const { return direct3D_ != nullptr; }
    gpu::Device* Device() { return device_.get(); }
    bool HasDevice() const { return device_ != nullptr; }

    // ---- per-frame and state wrappers ----------------------------------------------------
    HRESULT Clear(DWORD flags, D3DCOLOR color, float z = 1.0f, DWORD stencil = 0);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    DWORD GetRenderState(D3DRENDERSTATETYPE state) const;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT SetTexture(DWORD stage, gpu::Texture* texture);
    HRESULT SetStream(DWORD fvf, gpu::VertexBuffer* buffer, uint32_t stride);
    HRESULT SetIndices(gpu::IndexBuffer* buffer);
    void GetViewport(int& x, int& y, int& width, int& height) const;
    HRESULT SetViewport(int x, int y, int width, int height);
    HRESULT SetRenderTargets(gpu::Surface* target, gpu::Surface* depthStencil);
    gpu::Surface* GetRenderTarget();  // new reference
    gpu::Surface* GetDepthStencil();  // new reference
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t vertexCount, uint32_t startIndex,
                                 uint32_t primitiveCount);
    HRESULT Present();
    HRESULT PresentIfOdd();

    // ---- transforms ----------------------------------------------------------------------
    void SetWorld(const Matrix& m);
    void SetView(const Matrix& m);
    // Projections are authored for a 4:3 picture. On a back buffer of another shape the
    // horizontal angle follows the shape and the vertical one stays, so the picture fills the
    // screen unstretched: the x column is scaled by WidthScale(). GetProjection returns the
    // projection in use.
    void SetProjection(const Matrix& m);
    // 4:3 over the back buffer's aspect: 1 on a 4:3 back buffer, 0.75 on 16:9. Screen-space
    // shapes authored for 4:3 keep their shape when their widths are scaled by it.
    float WidthScale() const;
    Matrix GetWorld() const { return world_; }
    Matrix GetView() const { return view_; }
    Matrix GetInverseView() const { return inverseView_; }
    Matrix GetProjection() const { return projection_; }
    Matrix GetWorldViewProjection() const { return worldViewProjection_; }
    const Frustum& ViewFrustum() const { return frustum_; }
    bool BoxInFrustum(const Vec3 corners[8]) const { return frustum_.BoxInside(corners); }

    // ---- resources -----------------------------------------------------------------------
    gpu::VertexBuffer* CreateVertexBuffer(uint32_t count, uint32_t stride, DWORD fvf);
    void* LockVertexBuffer(gpu::VertexBuffer* buffer);
    void UnlockVertexBuffer(gpu::VertexBuffer* buffer);
    void ReleaseBuffer(gpu::VertexBuffer*& buffer);
    gpu::IndexBuffer* CreateIndexBuffer(uint32_t count);
    uint16_t* LockIndexBuffer(gpu::IndexBuffer* buffer);
    void UnlockIndexBuffer(gpu::IndexBuffer* buffer);
    void ReleaseBuffer(gpu::IndexBuffer*& buffer);
    // Kinds 0, 1, 3 and 7; other kinds fail with E_FAIL.
    HRESULT CreateTexture(int kind, int width, int height, D3DFORMAT format, gpu::Texture** texture);
    gpu::Surface* CreateDepthSurface(int width, int height);
    void ReleaseTexture(gpu::Texture*& texture, int kind);
    void ReleaseSurface(gpu::Surface*& surface);
    // Kinds 0 and 3 only: the whole level, discarding its contents.
    void* LockTexture(gpu::Texture* texture, int level, int kind, int& pitch);
    void UnlockTexture(gpu::Texture* texture, int level, int kind);
    // The level's surface (cube kinds: the positive-x face), a new reference; null for volumes.
    gpu::Surface* GetSurface(gpu::Texture* texture, int level, int kind);
    HRESULT CopyTexture(gpu::Texture* source, int sourceKind, gpu::Texture* destination, int destinationKind);
    HRESULT CopyBackBuffer(gpu::Texture* destination, int kind);
    // Textures from image files (managed pool, default filters): a volume image makes a volume
    // texture (kind 2), a cube image a cube texture (kind 1), anything else kind 0. Sizes of 0
    // keep the image's, D3DFMT_UNKNOWN its format, mipLevels 0 gives a full chain.
    HRESULT LoadTexture(const std::string& file, int width, int height, D3DFORMAT format, int mipLevels,
                        gpu::Texture** texture, int* kind);
    HRESULT LoadTextureFromMemory(const void* data, size_t size, int width, int height, D3DFORMAT format, int mipLevels,
                                  gpu::Texture** texture, int* kind);
    // Writes a DDS file: kinds 0, 1, 3 and 7 as textures, 2 as a volume. Depth surfaces (kind 5)
    // cannot be read back and fail.
    HRESULT SaveTexture(const std::string& file, gpu::Texture* texture, int kind);
    static void SetTextureCodec(ITextureCodec* codec) { textureCodec_ = codec; }

    // ---- capabilities --------------------------------------------------------------------
    int MaxTextureWidth() const;
    bool TextureFormatSupported(D3DFORMAT adapterFormat, D3DFORMAT format) const;
    bool VertexShaderSupported(int major, int minor) const;
    // What the device offers (false without one); the environment can turn either off, see
    // gpu::ApplyCapabilityOverrides.
    bool PixelShaderSupported(int major, int minor) const;
    bool OcclusionQueriesSupported() const;

    // ---- occlusion queries ---------------------------------------------------------------
    // An index for the query's life, also when the device could not make one (its results are
    // then 0 and never ready); ReleaseQuery gives the index back.
    int CreateQuery();
    void ReleaseQuery(int index);
    void BeginQuery(int index);
    void EndQuery(int index);
    // Waits for the result.
    uint32_t QueryResult(int index);
    // Never waits: true with the pixel count once the result is ready, false while the query is
    // pending, was never issued or does not exist.
    bool PollQuery(int index, uint32_t& pixels);
    void RecreateQueries();

    // ---- editor shapes -------------------------------------------------------------------
    void DrawSphere(float x, float y, float z, float radius, D3DCOLOR colour);
    void DrawSphereBand(float x, float y, float z, float fromDegrees, float toDegrees, const Matrix& world,
                        D3DCOLOR colour);
    void DrawScreenLine(float x1, float y1, float x2, float y2, D3DCOLOR colour);
    void DrawScreenRect(float x, float y, float width, float height, D3DCOLOR colour);
    void DrawScreenBox(float x, float y, float width, float height, float angleDegrees, D3DCOLOR colour);
    void DrawCircle(float x, float y, float z, float radius, int plane, D3DCOLOR nearColour, D3DCOLOR farColour,
                    bool depthColoured);

private:
    bool windowPlacedByCaller_ = false;
    void FillPresentParameters(platform::Window* window);
    void ApplySafeMode();
    void ReleaseQueries();
    void SetRamp(int brightness);
    std::string SettingsFile() const;
    void UpdateWorldViewProjection();

    struct QuerySlot {
        gpu::Query* query = nullptr;
        bool inUse = false;
    };
    gpu::Query* QueryAt(int index) const;
    std::vector<QuerySlot> queries_;
    VideoSettings settings_;
    AdapterRecord adapters_[kMaxAdapters];
    int adapterCount_ = 0;
    int selectedAdapter_ = 0;
    std::unique_ptr<gpu::IAdapterSource> direct3D_;
    std::unique_ptr<gpu::IAdapterSource> injectedSource_;
    std::unique_ptr<gpu::Device> device_;
    gpu::DisplayMode desktopMode_;
    gpu::PresentParameters presentParameters_;
    int presentParity_ = 0;
    Matrix world_ = Matrix::Identity();
    Matrix view_ = Matrix::Identity();
    Matrix inverseView_ = Matrix::Identity();
    Matrix projection_ = Matrix::Identity();
    Matrix authoredProjection_ = Matrix::Identity();
    Matrix worldViewProjection_ = Matrix::Identity();
    Frustum frustum_;
    EditorShapes shapes_;
    std::string settingsPath_;
    // Constant-initialised, so a codec handed over during static initialisation stays.
    static inline ITextureCodec* textureCodec_ = nullptr;
};

extern CVideoDevice g_VideoDevice;
