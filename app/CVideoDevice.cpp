/*
 * Wraps one graphics device built over an adapter source and keeps the state the engine needs
 * around it. Initialize opens the source, enumerates adapters and picks first defaults.
 * ReadSettings, DefaultSettings and the Select calls then adjust settings_ against the enumerated
 * adapter list, and WriteSettings stores them in video.ini. CreateDevice and Reset turn settings_
 * into present parameters and fall back to a safe mode once. Most wrappers forward to device_ and
 * return E_FAIL, 0 or null when there is no device. World, view and projection are cached so that
 * Reset can send them again. Occlusion queries live in indexed slots, and editor shapes are drawn
 * through shapes_.
 */
#include "app/CVideoDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/CLog.h"
#include "app/VideoErrors.h"
#include "platform/Paths.h"
#include "platform/UiServices.h"
#include "platform/Window.h"

CVideoDevice g_VideoDevice;

namespace {

// The back-buffer size ApplySafeMode falls back to.
constexpr int kSafeWidth = 640;
constexpr int kSafeHeight = 480;

// The number written as ZBuffer_Depth. Any other format gives 0, which DepthFormatForBits turns
// into D3DFMT_UNKNOWN, so ReadSettings then keeps the current depth format.
int DepthBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D16: return 16;
    case D3DFMT_D24X8: return 24;
    case D3DFMT_D32: return 32;
    default: return 0;
    }
}

D3DFORMAT DepthFormatForBits(int bits)
{
    switch (bits) {
    case 16: return D3DFMT_D16;
    case 24: return D3DFMT_D24X8;
    case 32: return D3DFMT_D32;
    default: return D3DFMT_UNKNOWN;
    }
}

// Only plain and render-target kinds pass. Cube kinds and any other kind give null, so
// LockTexture, UnlockTexture and the copies refuse them.
gpu::Texture* AsTexture(gpu::Texture* texture, int kind)
{
    return kind == kKindTexture || kind == kKindRenderTarget ? texture : nullptr;
}

}  // namespace

CVideoDevice::CVideoDevice() = default;

CVideoDevice::~CVideoDevice()
{
    // The device goes with its GL context; resources still held elsewhere become inert.
    ReleaseQueries();
    shapes_.Release(*this);
}

void CVideoDevice::SetAdapterSource(std::unique_ptr<gpu::IAdapterSource> source)
{
    injectedSource_ = std::move(source);
}

// An empty settingsPath_ means "video.ini" relative to the working directory. A path such as "cfg"
// gives "cfg/video.ini".
std::string CVideoDevice::SettingsFile() const
{
    return settingsPath_.empty() ? std::string("video.ini") : settingsPath_ + "/video.ini";
}

// ---- set-up and settings ---------------------------------------------------------------

HRESULT CVideoDevice::Initialize()
{
    // An injected source is used once, since it is moved out here; a later Initialize falls back
    // to the system source.
    std::unique_ptr<gpu::IAdapterSource> source =
        injectedSource_ ? std::move(injectedSource_) : gpu::CreateSystemAdapterSource();
    std::string reason;
    if (!source || !source->Open(&reason)) {
        // Say what is missing before the generic box, so that users can act on it.
        g_Log.Write("Graphics system unusable: %s", reason.c_str());
        std::fprintf(stderr, "Graphics system unusable: %s\n", reason.c_str());
        return ShowError(kErrorNoDirect3D);
    }
    direct3D_ = std::move(source);
    g_Log.Write("\xD1reate D3D complete");

    // desktopMode_ comes from raw adapter 0 as the source lists it, even when enumeration keeps no
    // usable adapter.
    adapterCount_ = EnumerateAdapters(*direct3D_, adapters_);
    selectedAdapter_ = 0;
    if (direct3D_->AdapterCount() > 0) {
        desktopMode_ = direct3D_->Adapter(0).desktopMode;
    }
    if (adapterCount_ == 0) {
        g_Log.Write("Cant Enumerate Device List");
        direct3D_.reset();
        return ShowError(kErrorNoCompatibleDevices);
    }

    // The first enumerated mode of adapter 0 is the start-up choice. The depth format prefers D32,
    // then D24X8, and otherwise takes D16 without asking.
    const AdapterRecord& adapter = adapters_[0];
    settings_.multisampleType = 0;
    settings_.windowed = 0;
    settings_.width = adapter.modes[0].width;
    settings_.height = adapter.modes[0].height;
    settings_.displayFormat = adapter.modes[0].format;
    settings_.bitCount = BitCountOf(settings_.displayFormat);
    settings_.brightness = 100;
    settings_.depthFormat = adapter.SupportsDepth(D3DFMT_D32)     ? D3DFMT_D32
                            : adapter.SupportsDepth(D3DFMT_D24X8) ? D3DFMT_D24X8
                                                                  : D3DFMT_D16;
    g_Log.Write("Enumerate Device List complete");
    return 0;
}

// The key names, including "Heigth", and their order must stay as ReadSettings expects, since it
// matches line by line. FullScreen=1 stands for windowed == 0.
void CVideoDevice::WriteSettings()
{
    FILE* file = platform::OpenFile(SettingsFile(), "w");
    if (!file) {
        return;
    }
    std::fprintf(file, "FullScreen=%s\n", settings_.windowed == 0 ? "1" : "0");
    std::fprintf(file, "Width=%i\n", settings_.width);
    std::fprintf(file, "Heigth=%i\n", settings_.height);
    std::fprintf(file, "BitCount=%i\n", settings_.bitCount);
    std::fprintf(file, "ZBuffer_Depth=%i\n", DepthBits(settings_.depthFormat));
    std::fprintf(file, "MultiSampleType=%i\n", settings_.multisampleType);
    std::fprintf(file, "Brightness=%i\n", settings_.brightness);
    std::fclose(file);
}

// Reads the seven lines in a fixed order, and each line is matched only against the key at its
// position. A line that does not match, or a file that ends early, leaves that value as it was.
// Needs the adapter list Initialize built, because it checks values against
// adapters_[selectedAdapter_]. With no file, the defaults are used and written.
void CVideoDevice::ReadSettings()
{
    FILE* file = platform::OpenFile(SettingsFile(), "r");
    if (!file) {
        DefaultSettings();
        return;
    }
    // Starts at 1, so a missing or unreadable FullScreen line means full screen. A value other
    // than 0 or 1 leaves windowed unchanged.
    int fullScreen = 1;
    int width = settings_.width;
    int height = settings_.height;
    int bitCount = settings_.bitCount;
    int depthBits = DepthBits(settings_.depthFormat);
    int multisample = settings_.multisampleType;
    int brightness = settings_.brightness;
    struct Key {
        const char* format;
        int* value;
    };
    const Key keys[7] = {{"FullScreen=%i", &fullScreen},   {"Width=%d", &width},
                         {"Heigth=%d", &height},           {"BitCount=%d", &bitCount},
                         {"ZBuffer_Depth=%d", &depthBits}, {"MultiSampleType=%d", &multisample},
                         {"Brightness=%i", &brightness}};
    char line[256];
    for (const Key& key : keys) {
        if (!std::fgets(line, sizeof line, file)) {
            break;
        }
        int value = 0;
        if (std::sscanf(line, key.format, &value) == 1) {
            *key.value = value;
        }
    }
    std::fclose(file);

    // Taken as read, with no range check.
    settings_.brightness = brightness;
    if (fullScreen == 1) {
        settings_.windowed = 0;
    } else if (fullScreen == 0) {
        settings_.windowed = 1;
    }
    const AdapterRecord& adapter = adapters_[selectedAdapter_];
    // Accepted only when it is 0 or 2 to 16 and the adapter supports it; anything else keeps the
    // current type.
    if ((multisample == 0 || (multisample >= 2 && multisample <= 16)) && adapter.SupportsMultisample(multisample)) {
        settings_.multisampleType = multisample;
    }
    D3DFORMAT depth = DepthFormatForBits(depthBits);
    if (depth != D3DFMT_UNKNOWN && adapter.SupportsDepth(depth)) {
        settings_.depthFormat = depth;
    }
    // The mode is taken from the adapter's list, and bitCount is worked out again from that mode's
    // format. A size the adapter does not list keeps the current mode.
    int mode = adapter.FindMode(width, height, bitCount);
    if (mode >= 0) {
        settings_.width = adapter.modes[mode].width;
        settings_.height = adapter.modes[mode].height;
        settings_.displayFormat = adapter.modes[mode].format;
        settings_.bitCount = BitCountOf(settings_.displayFormat);
    }
}

// Uses 800×600 at 32 bits when the adapter lists that mode; otherwise it keeps the mode Initialize
// chose. The result is written at once, so the next run finds a file.
void CVideoDevice::DefaultSettings()
{
    const AdapterRecord& adapter = adapters_[selectedAdapter_];
    settings_.windowed = 0;
    settings_.multisampleType = 0;
    if (adapter.SupportsDepth(D3DFMT_D24X8)) {
        settings_.depthFormat = D3DFMT_D24X8;
    }
    int mode = adapter.FindMode(800, 600, 32);
    if (mode >= 0) {
        settings_.width = 800;
        settings_.height = 600;
        settings_.displayFormat = adapter.modes[mode].format;
        settings_.bitCount = 32;
    }
    WriteSettings();
}

// Multisampling and mode are checked separately: an unsupported one keeps its old value while the
// other can still change.
void CVideoDevice::SelectMode(int width, int height, int bitCount, int multisampleType)
{
    const AdapterRecord& adapter = adapters_[selectedAdapter_];
    if (adapter.SupportsMultisample(multisampleType)) {
        settings_.multisampleType = multisampleType;
    }
    int mode = adapter.FindMode(width, height, bitCount);
    if (mode >= 0) {
        settings_.width = width;
        settings_.height = height;
        settings_.bitCount = bitCount;
        settings_.displayFormat = adapter.modes[mode].format;
    }
}

// After SelectMode, any positive size at 16 or 32 bits is taken even if the adapter does not list
// it. Its format follows from the bits: 1000×700 at 16 gives R5G6B5.
void CVideoDevice::SelectWindowMode(int width, int height, int bitCount, int multisampleType)
{
    SelectMode(width, height, bitCount, multisampleType);
    if (width < 1 || height < 1 || (bitCount != 16 && bitCount != 32)) {
        return;
    }
    settings_.width = width;
    settings_.height = height;
    settings_.bitCount = bitCount;
    settings_.displayFormat = bitCount == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

// Wraps round: with three modes, index 2 goes to 0. A mode not in the list goes to the first one.
void CVideoDevice::NextMode(ModeChoice& mode) const
{
    const AdapterRecord& adapter = adapters_[selectedAdapter_];
    if (adapter.modeCount == 0) {
        return;
    }
    int index = adapter.FindMode(mode.width, mode.height, mode.bitCount);
    int next = index < 0 ? 0 : (index + 1) % adapter.modeCount;
    const VideoMode& m = adapter.modes[next];
    mode = {m.width, m.height, m.format, BitCountOf(m.format)};
}

// A mode that is first or not in the list goes to the last one.
void CVideoDevice::PreviousMode(ModeChoice& mode) const
{
    const AdapterRecord& adapter = adapters_[selectedAdapter_];
    if (adapter.modeCount == 0) {
        return;
    }
    int index = adapter.FindMode(mode.width, mode.height, mode.bitCount);
    int previous = index <= 0 ? adapter.modeCount - 1 : index - 1;
    const VideoMode& m = adapter.modes[previous];
    mode = {m.width, m.height, m.format, BitCountOf(m.format)};
}

// Starts from default parameters each time. Full screen uses the settings' mode. Windowed mode
// uses a format derived from the desktop and the window's client size, or 800×600 when there is no
// window. windowPlacedByCaller_ keeps the window where the caller put it.
void CVideoDevice::FillPresentParameters(platform::Window* window)
{
    presentParameters_ = gpu::PresentParameters{};
    gpu::PresentParameters& pp = presentParameters_;
    if (settings_.windowed == 0) {
        pp.windowed = false;
        pp.backBufferFormat = settings_.displayFormat;
        pp.backBufferWidth = settings_.width;
        pp.backBufferHeight = settings_.height;
        if (window && !windowPlacedByCaller_) {
            window->SetFullscreenDesktop(true);
        }
    } else {
        if (window && !windowPlacedByCaller_) {
            window->SetFullscreenDesktop(false);
            window->SetPosition(0, 0);
            window->SetSize(800, 600);
        }
        pp.windowed = true;
        // Examples: a desktop of R8G8B8 gives R5G6B5, R5G6B5 stays as it is, and A8R8G8B8 gives
        // X8R8G8B8.
        pp.backBufferFormat = desktopMode_.format == D3DFMT_R8G8B8 ? D3DFMT_R5G6B5 : desktopMode_.format;
        if (pp.backBufferFormat != D3DFMT_R5G6B5) {
            pp.backBufferFormat = D3DFMT_X8R8G8B8;
        }
        int width = 800, height = 600;
        if (window) {
            window->ClientSize(width, height);
        }
        pp.backBufferWidth = width;
        pp.backBufferHeight = height;
    }
    pp.multiSampleType = settings_.multisampleType;
    // Every depth format of the table pairs with both colour depths here, so the depth-stencil
    // match never falls back to D16 on its own; the safe mode still uses it.
    pp.depthStencilFormat = D3DFMT_D24S8;
    // A type the adapter does not support is dropped to 0 here rather than failing creation.
    if (!adapters_[selectedAdapter_].SupportsMultisample(pp.multiSampleType)) {
        pp.multiSampleType = 0;
    }
}

// Changes only these five fields, so the windowed flag and the other parameters stay as filled.
void CVideoDevice::ApplySafeMode()
{
    presentParameters_.multiSampleType = 0;
    presentParameters_.depthStencilFormat = D3DFMT_D16;
    presentParameters_.backBufferFormat = D3DFMT_R5G6B5;
    presentParameters_.backBufferWidth = kSafeWidth;
    presentParameters_.backBufferHeight = kSafeHeight;
}

// Returns 0 on success and 2 on failure. A device is created once as configured and, failing that,
// once in safe mode. On success the brightness ramp is applied, the shapes' resources are made and
// the present parity is cleared.
int CVideoDevice::CreateDevice(platform::Window* window)
{
    if (!window) {
        return 2;
    }
    FillPresentParameters(window);
    HRESULT result = E_FAIL;
    device_ = gpu::Device::Create(*window, presentParameters_, &result);
    if (!device_) {
        g_Log.Write("Cant create HAL D3D_Device, try use safe mode.");
        ApplySafeMode();
        device_ = gpu::Device::Create(*window, presentParameters_, &result);
        if (!device_) {
            g_Log.Write("Cant create any HAL D3D_Device!");
            return 2;
        }
    }
    ApplyBrightness();
    shapes_.Create(*this);
    presentParity_ = 0;
    return 0;
}

// Queries are released before the reset. Their slots keep inUse, so RecreateQueries can make them
// again. Returns 0 on success and 2 on failure, with the same safe-mode retry as CreateDevice.
int CVideoDevice::Reset(platform::Window* window)
{
    ReleaseQueries();
    presentParity_ = 0;
    if (!device_) {
        return 2;
    }
    FillPresentParameters(window);
    if (Failed(device_->Reset(presentParameters_))) {
        g_Log.Write("Cant create HAL D3D_Device, try use safe mode.");
        ApplySafeMode();
        if (Failed(device_->Reset(presentParameters_))) {
            g_Log.Write("Cant create any HAL D3D_Device!");
            return 2;
        }
    }
    // Transforms the engine keeps must reach the reset device again.
    device_->SetTransform(D3DTS_WORLD, world_.Data());
    device_->SetTransform(D3DTS_VIEW, view_.Data());
    // The back buffer's shape may have changed with it.
    SetProjection(authoredProjection_);
    ApplyBrightness();
    return 0;
}

// With no device at all, the device is reported as lost.
HRESULT CVideoDevice::TestCooperativeLevel() const
{
    return device_ ? device_->TestCooperativeLevel() : D3DERR_DEVICELOST;
}

// Worked numbers: at 100 the entry is 256 * i, so entry 255 is 65280; at 50 it is 156 * i, so
// entry 255 is 39780. At 200, k is int(256 - 150) = 106, entry 0 is 65355 - 255 * 106 = 38325, and
// entry 255 is 65355.
gpu::GammaRamp CVideoDevice::BrightnessRamp(int brightness)
{
    gpu::GammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
        uint16_t value;
        if (brightness <= 100) {
            value = uint16_t((2 * brightness + 56) * i);
        } else {
            // Brighter settings lift the dark end; the top stays at 65355.
            int k = int(256.0 - double(brightness - 100) * 1.5);
            value = uint16_t(65355 - (255 - i) * k);
        }
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = value;
    }
    return ramp;
}

// Uses device_ without checking it: ApplyBrightness and Release check it first.
void CVideoDevice::SetRamp(int brightness) { device_->SetGammaRamp(BrightnessRamp(brightness)); }

void CVideoDevice::ApplyBrightness()
{
    if (device_) {
        SetRamp(settings_.brightness);
    }
}

// The ramp goes back to brightness 100 before the device goes. The source is dropped even when no
// device was ever made.
void CVideoDevice::Release()
{
    if (device_) {
        SetRamp(100);
        ReleaseQueries();
        shapes_.Release(*this);
        device_.reset();
    }
    direct3D_.reset();
}

// Returns the code it was given, so callers can write `return ShowError(...)`.
HRESULT CVideoDevice::ShowError(HRESULT code)
{
    const char* message = VideoErrorMessage(code);
    g_Log.Write("%s", message);
    platform::UiServices().MessageBox(message, "Error!", platform::MessageBoxIcon::Error);
    return code;
}

// ---- wrappers ----------------------------------------------------------------------------

HRESULT CVideoDevice::Clear(DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    // These wrappers all return E_FAIL without a device; the getters among them return 0 or null
    // instead.
    return device_ ? device_->Clear(flags, color, z, stencil) : E_FAIL;
}

HRESULT CVideoDevice::BeginScene() { return device_ ? device_->BeginScene() : E_FAIL; }
HRESULT CVideoDevice::EndScene() { return device_ ? device_->EndScene() : E_FAIL; }

HRESULT CVideoDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    return device_ ? device_->SetRenderState(state, value) : E_FAIL;
}

DWORD CVideoDevice::GetRenderState(D3DRENDERSTATETYPE state) const
{
    return device_ ? device_->GetRenderState(state) : 0;
}

HRESULT CVideoDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    return device_ ? device_->SetTextureStageState(stage, type, value) : E_FAIL;
}

HRESULT CVideoDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    return device_ ? device_->SetSamplerState(sampler, type, value) : E_FAIL;
}

HRESULT CVideoDevice::SetTexture(DWORD stage, gpu::Texture* texture)
{
    return device_ ? device_->SetTexture(stage, texture) : E_FAIL;
}

HRESULT CVideoDevice::SetStream(DWORD fvf, gpu::VertexBuffer* buffer, uint32_t stride)
{
    if (!device_) {
        return E_FAIL;
    }
    // The FVF is set first and the stream is bound at offset 0. Only the stream call's result is
    // returned.
    device_->SetFVF(fvf);
    return device_->SetStreamSource(buffer, 0, stride);
}

HRESULT CVideoDevice::SetIndices(gpu::IndexBuffer* buffer) { return device_ ? device_->SetIndices(buffer) : E_FAIL; }

void CVideoDevice::GetViewport(int& x, int& y, int& width, int& height) const
{
    // Without a device, all four values come back 0.
    D3DVIEWPORT9 vp = device_ ? device_->GetViewport() : D3DVIEWPORT9{};
    x = int(vp.X);
    y = int(vp.Y);
    width = int(vp.Width);
    height = int(vp.Height);
}

HRESULT CVideoDevice::SetViewport(int x, int y, int width, int height)
{
    if (!device_) {
        return E_FAIL;
    }
    // The depth range is always 0 to 1.
    D3DVIEWPORT9 vp;
    vp.X = DWORD(x);
    vp.Y = DWORD(y);
    vp.Width = DWORD(width);
    vp.Height = DWORD(height);
    vp.MinZ = 0.0f;
    vp.MaxZ = 1.0f;
    return device_->SetViewport(vp);
}

HRESULT CVideoDevice::SetRenderTargets(gpu::Surface* target, gpu::Surface* depthStencil)
{
    if (!device_) {
        return E_FAIL;
    }
    // Both calls are made even if the first fails. The first failure is what is reported.
    HRESULT result = device_->SetRenderTarget(target);
    HRESULT depthResult = device_->SetDepthStencilSurface(depthStencil);
    return Failed(result) ? result : depthResult;
}

gpu::Surface* CVideoDevice::GetRenderTarget() { return device_ ? device_->GetRenderTarget() : nullptr; }
gpu::Surface* CVideoDevice::GetDepthStencil() { return device_ ? device_->GetDepthStencilSurface() : nullptr; }

HRESULT CVideoDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount)
{
    return device_ ? device_->DrawPrimitive(type, startVertex, primitiveCount) : E_FAIL;
}

HRESULT CVideoDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t vertexCount,
                                           uint32_t startIndex, uint32_t primitiveCount)
{
    // The minimum vertex index is always 0.
    return device_ ? device_->DrawIndexedPrimitive(type, baseVertex, 0, vertexCount, startIndex, primitiveCount)
                   : E_FAIL;
}

HRESULT CVideoDevice::Present()
{
    if (!device_) {
        return E_FAIL;
    }
    // Flips on every Present. Example: after one Present the parity is 1, so PresentIfOdd presents
    // and sets it to 0; after two, it is 0 and PresentIfOdd does nothing.
    presentParity_ ^= 1;
    return device_->Present();
}

HRESULT CVideoDevice::PresentIfOdd()
{
    if (!device_ || presentParity_ != 1) {
        return D3D_OK;
    }
    presentParity_ = 0;
    return device_->Present();
}

// ---- transforms --------------------------------------------------------------------------

void CVideoDevice::UpdateWorldViewProjection() { worldViewProjection_ = world_ * view_ * projection_; }

// Cached even without a device, so that Reset can send it again. The combined matrix is always
// world * view * projection.
void CVideoDevice::SetWorld(const Matrix& m)
{
    world_ = m;
    UpdateWorldViewProjection();
    if (device_) {
        device_->SetTransform(D3DTS_WORLD, m.Data());
    }
}

// A view that cannot be inverted leaves inverseView_ as the identity. The frustum is rebuilt from
// view * projection.
void CVideoDevice::SetView(const Matrix& m)
{
    view_ = m;
    if (!MatrixInverse(m, inverseView_)) {
        inverseView_ = Matrix::Identity();
    }
    UpdateWorldViewProjection();
    frustum_.Build(view_ * projection_);
    if (device_) {
        device_->SetTransform(D3DTS_VIEW, m.Data());
    }
}

// The ratio of a 4:3 shape to the back buffer's shape, 4h / 3w. For 800×600 it is 1, for 1280×720
// it is 2880 / 3840 = 0.75, and without a device or with an empty buffer it is 1.
float CVideoDevice::WidthScale() const
{
    if (!device_) {
        return 1.0f;
    }
    const gpu::PresentParameters& back = device_->Parameters();
    if (back.backBufferWidth <= 0 || back.backBufferHeight <= 0) {
        return 1.0f;
    }
    return float(4.0 * back.backBufferHeight / (3.0 * back.backBufferWidth));
}

// The unscaled matrix is kept so that Reset can scale it again for a new back buffer. Only column
// 0 is multiplied, which narrows x alone.
void CVideoDevice::SetProjection(const Matrix& m)
{
    authoredProjection_ = m;
    projection_ = m;
    const float scale = WidthScale();
    if (scale != 1.0f) {
        for (int row = 0; row < 4; ++row) {
            projection_(row, 0) *= scale;
        }
    }
    UpdateWorldViewProjection();
    frustum_.Build(view_ * projection_);
    if (device_) {
        device_->SetTransform(D3DTS_PROJECTION, projection_.Data());
    }
}

// ---- resources ---------------------------------------------------------------------------

gpu::VertexBuffer* CVideoDevice::CreateVertexBuffer(uint32_t count, uint32_t stride, DWORD fvf)
{
    // The byte size is count * stride. Without a device the result is null.
    gpu::VertexBuffer* buffer = nullptr;
    if (device_) {
        device_->CreateVertexBuffer(count * stride, fvf, &buffer);
    }
    return buffer;
}

void* CVideoDevice::LockVertexBuffer(gpu::VertexBuffer* buffer) { return buffer ? buffer->Lock() : nullptr; }

void CVideoDevice::UnlockVertexBuffer(gpu::VertexBuffer* buffer)
{
    if (buffer) {
        buffer->Unlock();
    }
}

// Clears the caller's pointer, so a second call does nothing. The index buffer overload below
// works the same way.
void CVideoDevice::ReleaseBuffer(gpu::VertexBuffer*& buffer)
{
    if (buffer) {
        buffer->Release();
        buffer = nullptr;
    }
}

// count is passed on as given; LockIndexBuffer hands back the buffer as 16-bit indices.
gpu::IndexBuffer* CVideoDevice::CreateIndexBuffer(uint32_t count)
{
    gpu::IndexBuffer* buffer = nullptr;
    if (device_) {
        device_->CreateIndexBuffer(count, &buffer);
    }
    return buffer;
}

uint16_t* CVideoDevice::LockIndexBuffer(gpu::IndexBuffer* buffer) { return buffer ? buffer->Lock() : nullptr; }

void CVideoDevice::UnlockIndexBuffer(gpu::IndexBuffer* buffer)
{
    if (buffer) {
        buffer->Unlock();
    }
}

void CVideoDevice::ReleaseBuffer(gpu::IndexBuffer*& buffer)
{
    if (buffer) {
        buffer->Release();
        buffer = nullptr;
    }
}

// The output is cleared first. There is always one level. Cube kinds take the width for both
// sides, so a cube of 256×128 becomes 256×256. A kind outside these four returns E_FAIL.
HRESULT CVideoDevice::CreateTexture(int kind, int width, int height, D3DFORMAT format, gpu::Texture** texture)
{
    *texture = nullptr;
    if (!device_) {
        return E_FAIL;
    }
    gpu::TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.levels = 1;
    switch (kind) {
    case kKindTexture: desc.dynamic = true; break;
    case kKindRenderTarget: desc.renderTarget = true; break;
    case kKindCubeTexture:
        desc.type = gpu::TextureType::Cube;
        desc.height = width;
        break;
    case kKindCubeRenderTarget:
        desc.type = gpu::TextureType::Cube;
        desc.height = width;
        desc.renderTarget = true;
        break;
    default: return E_FAIL;
    }
    return device_->CreateTexture(desc, texture);
}

// Always D16, whatever the main depth format is.
gpu::Surface* CVideoDevice::CreateDepthSurface(int width, int height)
{
    gpu::Surface* surface = nullptr;
    if (device_) {
        device_->CreateDepthStencilSurface(width, height, D3DFMT_D16, &surface);
    }
    return surface;
}

// The caller's pointer is cleared for every kind, but Release is called only for the kinds listed.
void CVideoDevice::ReleaseTexture(gpu::Texture*& texture, int kind)
{
    const bool ownsTexture = kind == 0 || kind == 1 || kind == 2 || kind == 3 || kind == 6 || kind == 7;
    if (texture && ownsTexture) {
        texture->Release();
    }
    texture = nullptr;
}

void CVideoDevice::ReleaseSurface(gpu::Surface*& surface)
{
    if (surface) {
        surface->Release();
        surface = nullptr;
    }
}

// Fails with pitch 0 and null for a null texture, a kind AsTexture refuses, or a lock that fails.
void* CVideoDevice::LockTexture(gpu::Texture* texture, int level, int kind, int& pitch)
{
    gpu::Texture* target = AsTexture(texture, kind);
    gpu::LockedRect locked;
    if (!target || Failed(target->LockRect(level, locked, true))) {
        pitch = 0;
        return nullptr;
    }
    pitch = locked.pitch;
    return locked.bits;
}

void CVideoDevice::UnlockTexture(gpu::Texture* texture, int level, int kind)
{
    if (gpu::Texture* target = AsTexture(texture, kind)) {
        target->UnlockRect(level);
    }
}

// Cube kinds give only their positive-X face.
gpu::Surface* CVideoDevice::GetSurface(gpu::Texture* texture, int level, int kind)
{
    if (!texture) {
        return nullptr;
    }
    switch (kind) {
    case kKindTexture:
    case kKindRenderTarget: return texture->GetSurfaceLevel(level);
    case kKindCubeTexture:
    case kKindCubeRenderTarget: return texture->GetCubeMapSurface(D3DCUBEMAP_FACE_POSITIVE_X, level);
    default: return nullptr;
    }
}

// Level 0 of each texture is used. Both surfaces are released whatever the copy returns.
HRESULT CVideoDevice::CopyTexture(gpu::Texture* source, int sourceKind, gpu::Texture* destination, int destinationKind)
{
    gpu::Texture* from = AsTexture(source, sourceKind);
    gpu::Texture* to = AsTexture(destination, destinationKind);
    if (!device_ || !from || !to) {
        return E_FAIL;
    }
    gpu::Surface* a = from->GetSurfaceLevel(0);
    gpu::Surface* b = to->GetSurfaceLevel(0);
    HRESULT result = a && b ? device_->StretchRect(a, b, true) : E_FAIL;
    if (a) {
        a->Release();
    }
    if (b) {
        b->Release();
    }
    return result;
}

// Stretches the current back buffer into level 0 of the destination. Both surfaces are released
// afterwards.
HRESULT CVideoDevice::CopyBackBuffer(gpu::Texture* destination, int kind)
{
    gpu::Texture* to = AsTexture(destination, kind);
    if (!device_ || !to) {
        return E_FAIL;
    }
    gpu::Surface* backBuffer = device_->GetBackBuffer();
    gpu::Surface* target = to->GetSurfaceLevel(0);
    HRESULT result = backBuffer && target ? device_->StretchRect(backBuffer, target, true) : E_FAIL;
    if (backBuffer) {
        backBuffer->Release();
    }
    if (target) {
        target->Release();
    }
    return result;
}

// The output is cleared even when the file cannot be read. The bytes then go through
// LoadTextureFromMemory.
HRESULT CVideoDevice::LoadTexture(const std::string& file, int width, int height, D3DFORMAT format, int mipLevels,
                                  gpu::Texture** texture, int* kind)
{
    *texture = nullptr;
    std::string bytes;
    if (platform::ReadWholeFile(file, bytes) != platform::ReadResult::Ok) {
        return E_FAIL;
    }
    return LoadTextureFromMemory(bytes.data(), bytes.size(), width, height, format, mipLevels, texture, kind);
}

HRESULT CVideoDevice::LoadTextureFromMemory(const void* data, size_t size, int width, int height, D3DFORMAT format,
                                            int mipLevels, gpu::Texture** texture, int* kind)
{
    *texture = nullptr;
    // Needs a device, a codec and non-empty data.
    if (!device_ || !textureCodec_ || !data || size == 0) {
        return E_FAIL;
    }
    // The codec may change madeKind; kind is optional and receives it only when given.
    int madeKind = kKindTexture;
    HRESULT result = textureCodec_->Load(*device_, static_cast<const uint8_t*>(data), size, width, height, format,
                                         mipLevels, texture, &madeKind);
    if (kind) {
        *kind = madeKind;
    }
    return result;
}

HRESULT CVideoDevice::SaveTexture(const std::string& file, gpu::Texture* texture, int kind)
{
    // Depth surfaces are refused; everything else goes to the codec.
    if (!device_ || !textureCodec_ || !texture || kind == kKindDepthSurface) {
        return E_FAIL;
    }
    return textureCodec_->Save(*device_, file, texture, kind);
}

// ---- capabilities ------------------------------------------------------------------------

int CVideoDevice::MaxTextureWidth() const
{
    // Before a device exists, the enumerated caps of the selected adapter answer.
    return device_ ? device_->Caps().maxTextureSize : adapters_[selectedAdapter_].caps.maxTextureSize;
}

// The first argument is not used. Without a device, the answer comes from raw adapter 0's list,
// not from selectedAdapter_.
bool CVideoDevice::TextureFormatSupported(D3DFORMAT, D3DFORMAT format) const
{
    if (device_) {
        return device_->SupportsTextureFormat(format);
    }
    if (direct3D_ && direct3D_->AdapterCount() > 0) {
        const auto& formats = direct3D_->Adapter(0).textureFormats;
        return std::find(formats.begin(), formats.end(), format) != formats.end();
    }
    return false;
}

namespace {

// Shader model `haveMajor`.`haveMinor` offers what `major`.`minor` asks for.
bool ModelAtLeast(int haveMajor, int haveMinor, int major, int minor)
{
    // Having 2.0 when 1.1 is asked gives true; having 2.0 when 2.1 is asked gives false.
    return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

}  // namespace

// Uses the enumerated caps, so it answers before a device exists; the pixel shader check below
// needs a device.
bool CVideoDevice::VertexShaderSupported(int major, int minor) const
{
    const gpu::Capabilities& caps = adapters_[selectedAdapter_].caps;
    return ModelAtLeast(caps.vertexShaderMajor, caps.vertexShaderMinor, major, minor);
}

bool CVideoDevice::PixelShaderSupported(int major, int minor) const
{
    return device_ && ModelAtLeast(device_->Caps().pixelShaderMajor, device_->Caps().pixelShaderMinor, major, minor);
}

bool CVideoDevice::OcclusionQueriesSupported() const { return device_ && device_->Caps().occlusionQueries; }

// ---- occlusion queries -------------------------------------------------------------------

int CVideoDevice::CreateQuery()
{
    // A slot is taken even when no query could be made; it then holds null, and Begin, End and
    // results do nothing for it. Example: with slots used, free, used, the new query gets index 1.
    gpu::Query* query = nullptr;
    if (device_ && device_->CreateQuery(&query) != D3D_OK) {
        query = nullptr;
    }
    // A freed slot is used again, so nodes that come and go do not grow the list.
    for (size_t i = 0; i < queries_.size(); ++i) {
        if (!queries_[i].inUse) {
            queries_[i] = QuerySlot{query, true};
            return int(i);
        }
    }
    queries_.push_back(QuerySlot{query, true});
    return int(queries_.size()) - 1;
}

// Out-of-range or freed indices give null.
gpu::Query* CVideoDevice::QueryAt(int index) const
{
    return index >= 0 && index < int(queries_.size()) && queries_[size_t(index)].inUse ? queries_[size_t(index)].query
                                                                                       : nullptr;
}

// The slot goes back to a default QuerySlot.
void CVideoDevice::ReleaseQuery(int index)
{
    if (index < 0 || index >= int(queries_.size())) {
        return;
    }
    QuerySlot& slot = queries_[size_t(index)];
    if (slot.query) {
        slot.query->Release();
    }
    slot = QuerySlot{};
}

void CVideoDevice::BeginQuery(int index)
{
    if (gpu::Query* query = QueryAt(index)) {
        query->Begin();
    }
}

void CVideoDevice::EndQuery(int index)
{
    if (gpu::Query* query = QueryAt(index)) {
        query->End();
    }
}

// A missing query or a failed read gives 0 pixels.
uint32_t CVideoDevice::QueryResult(int index)
{
    gpu::Query* query = QueryAt(index);
    uint32_t pixels = 0;
    if (!query || Failed(query->GetData(pixels, true))) {
        return 0;
    }
    return pixels;
}

// True only when GetData returns exactly D3D_OK; otherwise `pixels` is left untouched.
bool CVideoDevice::PollQuery(int index, uint32_t& pixels)
{
    gpu::Query* query = QueryAt(index);
    uint32_t counted = 0;
    if (!query || query->GetData(counted, false) != D3D_OK) {
        return false;
    }
    pixels = counted;
    return true;
}

void CVideoDevice::ReleaseQueries()
{
    // Slots stay in the list so that indices callers hold keep their meaning.
    for (QuerySlot& slot : queries_) {
        if (slot.query) {
            slot.query->Release();
            slot.query = nullptr;
        }
    }
}

// New queries are made only for slots in use. Without a device they stay null.
void CVideoDevice::RecreateQueries()
{
    ReleaseQueries();
    for (QuerySlot& slot : queries_) {
        if (device_ && slot.inUse && device_->CreateQuery(&slot.query) != D3D_OK) {
            slot.query = nullptr;
        }
    }
}

// ---- editor shapes -----------------------------------------------------------------------

void CVideoDevice::DrawSphere(float x, float y, float z, float radius, D3DCOLOR colour)
{
    // These drawing calls and the ones below pass this device to shapes_, whose resources
    // CreateDevice made and Release frees.
    shapes_.DrawSphere(*this, x, y, z, radius, colour);
}

void CVideoDevice::DrawSphereBand(float x, float y, float z, float fromDegrees, float toDegrees, const Matrix& world,
                                  D3DCOLOR colour)
{
    shapes_.DrawSphereBand(*this, x, y, z, fromDegrees, toDegrees, world, colour);
}

void CVideoDevice::DrawScreenLine(float x1, float y1, float x2, float y2, D3DCOLOR colour)
{
    shapes_.DrawScreenLine(*this, x1, y1, x2, y2, colour);
}

void CVideoDevice::DrawScreenRect(float x, float y, float width, float height, D3DCOLOR colour)
{
    shapes_.DrawScreenRect(*this, x, y, width, height, colour);
}

void CVideoDevice::DrawScreenBox(float x, float y, float width, float height, float angleDegrees, D3DCOLOR colour)
{
    shapes_.DrawScreenBox(*this, x, y, width, height, angleDegrees, colour);
}

void CVideoDevice::DrawCircle(float x, float y, float z, float radius, int plane, D3DCOLOR nearColour,
                              D3DCOLOR farColour, bool depthColoured)
{
    shapes_.DrawCircle(*this, x, y, z, radius, plane, nearColour, farColour, depthColoured);
}
