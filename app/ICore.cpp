/*
 * Holds the base application shared by both editors: a main loop with virtual hooks that default
 * to doing nothing. Init loads or creates game.ini, then makes the window, log and video device.
 * Run then creates the device, render states, content and frame clients, and pumps events until a
 * Quit event. It draws a frame only when no event is waiting and the window has been activated.
 * Closing runs through DestroyWindow, Shutdown and PostQuit, and the resulting Quit event ends Run
 * with the posted exit code. A script player, when present, replaces desktop input and
 * timer-driven timing.
 */
#include "app/ICore.h"

#include "app/CInput.h"
#include "app/CLog.h"
#include "app/CScriptPlayer.h"
#include "app/CVideoDevice.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Window.h"

// Points to the most recently constructed core. The destructor clears it only if it still points
// at that object.
ICore* ICore::instance_ = nullptr;

ICore::ICore() { instance_ = this; }

ICore::~ICore()
{
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

// ---- default operations -------------------------------------------------------------------

int ICore::WindowProc(const platform::Event&) { return 0; }
void ICore::SaveSettings(FILE*) {}
void ICore::LoadSettings(FILE*) {}
void ICore::SetupRenderStates() {}
void ICore::LoadContent() {}
void ICore::OnDeviceLost() {}
void ICore::OnDeviceRestored() {}
void ICore::ProcessKeys() {}
void ICore::ProcessPointer() {}
void ICore::ProcessCommands() {}
void ICore::RefreshLabels() {}
void ICore::Update(float) {}
void ICore::Render() {}
void ICore::OnDestroy() {}
std::optional<TScreenRect> ICore::VisibleWidgetRect(const std::string&) { return std::nullopt; }
std::optional<TScreenRect> ICore::VisibleItemRect(const std::string&, const std::string&) { return std::nullopt; }
bool ICore::QueryClose() { return true; }

void ICore::Init()
{
    // A missing game.ini is created from SaveSettings, using whatever the hooks write by default.
    if (FILE* settings = platform::OpenFile("game.ini", "r")) {
        LoadSettings(settings);
        std::fclose(settings);
    } else if (FILE* created = platform::OpenFile("game.ini", "w")) {
        SaveSettings(created);
        std::fclose(created);
    }

    platform::WindowOptions options;
    options.title = "Morvel";
    options.width = kWindowWidth;
    options.height = kWindowHeight;
    std::string error;
    window_ = platform::Window::Create(options, &error);
    // A failed window is reported but does not stop Init. Run then skips the cursor and timer
    // setup, and the device is created with a null window.
    if (!window_) {
        std::fprintf(stderr, "Cannot create the main window: %s\n", error.c_str());
    }

    g_Log.Open("Log.txt");
    g_VideoDevice.Initialize();
    g_VideoDevice.ReadSettings();
}

void ICore::SetupDevice()
{
    g_VideoDevice.CreateDevice(window_.get());
    g_Log.Write("Creating D3DDevice successfull");
    g_Log.Write("");

    TakeBackBufferSize();
    pointer_[kPointerExtra] = 2.25f;
    // The pointer starts at 20% of each screen dimension. On a 1024×768 back buffer that is
    // (204.8, 153.6), with normalised position (0.2, 0.2).
    pointer_[kPointerPixelX] = 0.2f * pointer_[kScreenWidth];
    pointer_[kPointerPixelY] = 0.2f * pointer_[kScreenHeight];
    pointer_[kPointerNormalX] = pointer_[kPointerPixelX] / pointer_[kScreenWidth];
    pointer_[kPointerNormalY] = pointer_[kPointerPixelY] / pointer_[kScreenHeight];

    ForEachClient([](IFrameClient& c) { c.OnDeviceCreated(); });
}

void ICore::TakeBackBufferSize()
{
    const gpu::PresentParameters& pp = g_VideoDevice.PresentParameters();
    pointer_[kScreenWidth] = float(pp.backBufferWidth);
    pointer_[kScreenHeight] = float(pp.backBufferHeight);
}

int ICore::Run()
{
    // The device must exist before render states, content and clients are set up, since they work
    // on it.
    SetupDevice();
    SetupRenderStates();
    LoadContent();
    SetupClients();
    g_Input.Initialize(false);
    lastFrameTime_ = float(platform::TimeGetTime());

    loopRunning_ = true;
    if (window_) {
        window_->SetCursorVisible(false);
        // A script counts the frames of its own seconds, so that its runs repeat exactly.
        timerToken_ = script_ ? 0 : platform::StartTimer(window_->Id(), kSecondTimerId, 1000);
    }
    if (script_) {
        // Scripted frames need no desktop to give the window the focus first.
        OnActivate();
    }

    int exitCode = 0;
    for (;;) {
        platform::Event event;
        // Until the window is first activated nothing is drawn, so waiting is enough.
        bool received = activated_ ? platform::PollEvent(event) : platform::WaitEvent(event);
        if (received) {
            if (event.type == platform::EventType::Quit) {
                exitCode = event.exitCode;
                break;
            }
            HandleMessage(event);
        } else if (activated_ && loopRunning_) {
            RunFrame();
        } else if (!activated_) {
            // While not yet activated, a failed WaitEvent is the only way to reach this branch.
            // The loop then ends with exit code 0.
            break;  // the event system itself failed
        }
    }
    platform::StopTimer(timerToken_);
    timerToken_ = 0;
    loopRunning_ = false;
    return exitCode;
}

void ICore::RunFrame()
{
    if (!script_) {
        Frame();
        return;
    }
    // When BeforeFrame returns false, the frame and AfterFrame are both skipped.
    if (script_->BeforeFrame(*this)) {
        Frame();
        script_->AfterFrame(*this);
    }
}

void ICore::PlayScript(std::unique_ptr<CScriptPlayer> player) { script_ = std::move(player); }

void ICore::SetupClients()
{
    ForEachClient([](IFrameClient& c) { c.OnSetup(); });
}

float ICore::TakeElapsedMilliseconds()
{
    float now = float(platform::TimeGetTime());
    float elapsed = now - lastFrameTime_;
    lastFrameTime_ = now;
    // A clock reading earlier than the last one gives an elapsed time of 0 rather than a negative
    // one.
    return elapsed < 0.0f ? 0.0f : elapsed;
}

void ICore::Frame()
{
    if (!g_VideoDevice.HasDevice()) {
        return;
    }
    g_Input.ReadMouse();
    g_Input.ReadKeyboard();
    ForEachClient([this](IFrameClient& c) { c.OnPointer(pointer_); });
    ProcessPointer();
    ForEachClient([](IFrameClient& c) { c.OnKeys(); });
    ProcessKeys();
    ProcessCommands();
    RefreshLabels();

    // The device is checked again before the device steps, because the input and command hooks in
    // between run application code.
    if (!g_VideoDevice.HasDevice()) {
        return;
    }
    // A lost or reset device returns before TakeElapsedMilliseconds. The next drawn frame's
    // elapsed time therefore covers the skipped frames, except after RestoreDevice, which restarts
    // the clock.
    HRESULT level = g_VideoDevice.TestCooperativeLevel();
    if (level == D3DERR_DEVICELOST) {
        OnDeviceLost();
        return;
    }
    if (level == D3DERR_DEVICENOTRESET) {
        RestoreDevice();
        return;
    }
    if (Failed(level)) {
        return;
    }

    float elapsed = TakeElapsedMilliseconds();
    lastElapsed_ = elapsed;
    // Clients receive seconds while Update receives milliseconds. For example, 16 ms becomes
    // 0.016.
    ForEachClient([elapsed](IFrameClient& c) { c.OnTimeElapsed(elapsed * 0.001f); });
    Update(elapsed);
    Render();
}

void ICore::RestoreDevice()
{
    g_Log.Write("Restoring device.");
    // Clients drop their device resources before Reset and rebuild them after it, with render
    // states and queries restored in between.
    ForEachClient([](IFrameClient& c) { c.OnDeviceLost(); });
    g_Input.Release();
    g_VideoDevice.Reset(window_.get());
    g_Input.Initialize(false);
    SetupRenderStates();
    g_VideoDevice.RecreateQueries();
    ForEachClient([](IFrameClient& c) { c.OnDeviceReset(); });
    OnDeviceRestored();

    // The pointer keeps its place on the screen whatever the new size.
    TakeBackBufferSize();
    // The normalised position is kept, so a pointer at 0.5 of the width lands on pixel 640 after a
    // reset to 1280 pixels.
    pointer_[kPointerPixelX] = pointer_[kPointerNormalX] * pointer_[kScreenWidth];
    pointer_[kPointerPixelY] = pointer_[kPointerNormalY] * pointer_[kScreenHeight];
    ForEachClient([](IFrameClient& c) { c.OnDeviceCreated(); });

    g_Log.Write("Restore state to complete.");
    g_Log.Write("");
    lastFrameTime_ = float(platform::TimeGetTime());
}

void ICore::ReleaseDevice() { g_VideoDevice.Release(); }

// ---- messages -----------------------------------------------------------------------------

namespace {

bool IsDesktopInput(platform::EventType type)
{
    using platform::EventType;
    switch (type) {
    case EventType::MouseMove:
    case EventType::KeyDown:
    case EventType::KeyUp:
    case EventType::MouseButtonDown:
    case EventType::MouseButtonUp:
    case EventType::MouseWheel: return true;
    default: return false;
    }
}

}  // namespace

int ICore::HandleMessage(const platform::Event& event)
{
    using platform::EventType;
    if (script_ && IsDesktopInput(event.type)) {
        return 0;  // a scripted run hears the script alone
    }
    switch (event.type) {
    case EventType::CloseRequested:
        // When QueryClose returns false, the window stays and WindowProc never sees the close
        // request.
        if (QueryClose()) {
            DestroyWindow();
        }
        return 0;
    case EventType::Activated: OnActivate(); break;
    case EventType::Timer: OnTimer(event.timerId); break;
    case EventType::MouseMove: OnMouseMove(event.x, event.y); break;
    default: break;
    }
    // Every other event reaches WindowProc after the built-in handling. In scripted runs, desktop
    // input is dropped before reaching it.
    return WindowProc(event);
}

void ICore::OnActivate()
{
    activated_ = true;
    g_Input.SetKeyboardAcquired(true);
    g_Input.SetMouseAcquired(true);
}

void ICore::OnTimer(int timerId)
{
    if (timerId != kSecondTimerId) {
        return;
    }
    // At each one-second tick, the frame count gathered since the last tick becomes the
    // frames-per-second value.
    framesPerSecond_ = frameCounter_;
    frameCounter_ = 0.0f;
}

void ICore::OnMouseMove(int x, int y)
{
    if (!activated_ || !loopRunning_ || pointerFrozen_) {
        return;
    }
    int pixelX = x, pixelY = y;
    if (gpu::Device* device = g_VideoDevice.Device()) {
        // Window coordinates are mapped into back-buffer pixels when there is a device. Without
        // one, they are used as they are.
        device->WindowToBackBuffer(x, y, pixelX, pixelY);
    }
    SetPointerPixel(pixelX, pixelY);
}

void ICore::MovePointerTo(int pixelX, int pixelY)
{
    if (!pointerFrozen_) {
        SetPointerPixel(pixelX, pixelY);
    }
}

void ICore::SetPointerPixel(int pixelX, int pixelY)
{
    // Coordinates wrap through a 16-bit signed value, so 70000 becomes 4464 and negatives keep
    // their sign. The normalised position then follows the new pixel.
    pointer_[kPointerPixelX] = float(int16_t(pixelX));
    pointer_[kPointerPixelY] = float(int16_t(pixelY));
    pointer_[kPointerNormalX] = pointer_[kPointerPixelX] / pointer_[kScreenWidth];
    pointer_[kPointerNormalY] = pointer_[kPointerPixelY] / pointer_[kScreenHeight];
}

void ICore::DestroyWindow(int exitCode)
{
    // Only the first close shuts down. Later calls return at once, so Shutdown and PostQuit run
    // once.
    if (destroyed_) {
        return;
    }
    destroyed_ = true;
    Shutdown(exitCode);
    window_.reset();
}

void ICore::Shutdown(int exitCode)
{
    // The log is closed first, and the settings are written before the hooks, clients, device and
    // input are released. PostQuit comes last, and its Quit event ends Run with exitCode.
    g_Log.Close();
    if (FILE* settings = platform::OpenFile("game.ini", "w")) {
        SaveSettings(settings);
        std::fclose(settings);
    }
    g_VideoDevice.WriteSettings();
    OnDestroy();
    ForEachClient([](IFrameClient& c) { c.OnShutdown(); });
    ReleaseDevice();
    g_Input.Release();
    platform::PostQuit(exitCode);
}
