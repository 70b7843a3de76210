#include "saver/CSSWrapper.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/KeyCodes.h"
#include "platform/UiServices.h"
#include "platform/Window.h"
#include "platform/dialogs/ScriptedDialog.h"
#include "saver/ConfigDialog.h"
#include "saver/RegistryStore.h"
#include "saver/SaverBitmap.h"

namespace {

// The log is off as built: a screen saver runs unattended and should leave no files behind.
// MORVEL_SAVER_LOG=1 switches it on to find out why a saver misbehaves.
bool LoggingSwitch()
{
    const char* value = std::getenv("MORVEL_SAVER_LOG");
    return value && std::strcmp(value, "1") == 0;
}

constexpr const char* kPreviewPictureFile = "Data/Bitmap/Preview.bmp";
constexpr const char* kNoDeviceText = "Could not find any compatible Direct3D\ndevices.";
constexpr const char* kNoDeviceTitle = "Error!";
constexpr const char* kPasswordText =
    "Screen-saver passwords belong to the screen locker on Linux (XScreenSaver, light-locker, ...); "
    "this saver has no password of its own to change.\n";

// A preview without a display to paint on would spin for nothing; it looks at its queue a few
// times a second instead.
constexpr int kPreviewWaitMs = 250;

// The test window's client area.
constexpr int kTestLeft = 50;
constexpr int kTestTop = 50;
constexpr int kTestWidth = 600;
constexpr int kTestHeight = 400;

}  // namespace

CSSWrapper::CSSWrapper(std::vector<std::string> arguments, const char* xscreensaverWindow)
    : CSSWrapper(SaverVariant::Scenic, std::move(arguments), xscreensaverWindow)
{
}

CSSWrapper::CSSWrapper(SaverVariant variant, std::vector<std::string> arguments, const char* xscreensaverWindow)
    : arguments_(std::move(arguments)),
      config_(variant),
      displayList_(std::make_unique<CSystemDisplayList>()),
      lockFolder_(CInstanceLock::DefaultFolder())
{
    command_ = ParseSaverArguments(arguments_, xscreensaverWindow);
    instance_ = this;
}

CSSWrapper::~CSSWrapper()
{
    Stop();
    DestroyWindows();
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

bool CSSWrapper::IsSceneMode() const
{
    return command_.mode == SaverMode::Preview || command_.mode == SaverMode::FullScreen ||
           command_.mode == SaverMode::Test;
}

// ---- start-up -------------------------------------------------------------------------------

void CSSWrapper::CreateSaverWindow()
{
    config_.ReadSettingsFiles(ArchiveFileLoader());
    rules_.emplace(command_.mode, command_.hosted, config_.current.exitOnMouseMove);
    if (command_.mode == SaverMode::ChangePassword) {
        // Nothing to draw or to set up: the answer is a line of text.
        mayRun_ = true;
        return;
    }
    OpenLog();
    mayRun_ = g_VideoDevice.Initialize() == 0;

    // A saver or its dialog already showing wins; a hosted run takes no lock at all.
    lock_ = CInstanceLock::Acquire(command_, lockFolder_);
    if (!lock_.MayRun()) {
        mayRun_ = false;
    }
    if (!mayRun_) {
        return;
    }
    const gpu::DisplayMode& desktop = g_VideoDevice.DesktopMode();
    monitors_ = EnumerateMonitors(*displayList_, SingleDisplayFallback(), int(desktop.width), int(desktop.height));
    if (IsSceneMode()) {
        g_Log.Write(CreateWindows() ? "Create Saver Window complete" : "Cannot create Saver Window!");
    }
}

void CSSWrapper::OpenLog()
{
    g_Log.SetEnabled(LoggingSwitch());
    g_Log.Open(command_.mode == SaverMode::Configure ? "Config_Log.txt" : "Saver_Log.txt");
}

platform::Window* CSSWrapper::AddWindow(const platform::WindowOptions& options)
{
    std::string error;
    std::unique_ptr<platform::Window> window = platform::Window::Create(options, &error);
    if (!window) {
        std::fprintf(stderr, "%s: %s\n", kWindowTitle, error.c_str());
        return nullptr;
    }
    windows_.push_back(std::move(window));
    return windows_.back().get();
}

bool CSSWrapper::CreateWindows()
{
    platform::WindowOptions options;
    options.title = kWindowTitle;
    bool created = false;
    switch (command_.mode) {
    case SaverMode::Preview:
        // A preview lives in the settings panel's window; without one there is nowhere to show.
        options.opengl = false;
        options.parentWindow = command_.parentWindow;
        created = command_.parentWindow != 0 && AddWindow(options);
        if (created) {
            LoadPreviewPicture();
        }
        break;
    case SaverMode::Test:
        options.positioned = true;
        options.x = kTestLeft;
        options.y = kTestTop;
        options.width = kTestWidth;
        options.height = kTestHeight;
        created = AddWindow(options);
        break;
    case SaverMode::FullScreen:
        if (command_.hosted) {
            // The screen locker made the window and shows it on its monitor.
            options.parentWindow = command_.hostWindow;
            created = AddWindow(options);
        } else {
            created = CreateFullScreenWindows();
        }
        break;
    default: break;
    }
    if (!created) {
        DestroyWindows();
        return false;
    }
    mainWindow_ = windows_.front().get();
    mainWindow_->SetCursorVisible(false);
    return true;
}

bool CSSWrapper::CreateFullScreenWindows()
{
    for (MonitorInfo& monitor : monitors_) {
        if (!monitor.attached) {
            continue;
        }
        platform::WindowOptions options;
        options.title = kWindowTitle;
        options.borderless = true;
        options.alwaysOnTop = true;
        options.positioned = true;
        options.x = monitor.rect.left;
        options.y = monitor.rect.top;
        options.width = monitor.rect.Width();
        options.height = monitor.rect.Height();
        // The scene plays on the first monitor; the others only stay black.
        options.opengl = windows_.empty();
        monitor.window = AddWindow(options);
        if (!monitor.window) {
            return false;
        }
        if (!options.opengl) {
            monitor.window->PaintPicture(nullptr, 0, 0);
        }
    }
    return !windows_.empty();
}

void CSSWrapper::LoadPreviewPicture()
{
    std::optional<std::string> bytes = ArchiveFileLoader()(kPreviewPictureFile);
    if (!bytes) {
        return;
    }
    if (Parsed<platform::dialogs::Picture> picture = DecodeBitmap(BytesOf(*bytes))) {
        previewPicture_ = std::move(*picture);
    }
}

void CSSWrapper::PaintPreview()
{
    if (!mainWindow_) {
        return;
    }
    if (previewPicture_) {
        mainWindow_->PaintPicture(previewPicture_->rgb.data(), previewPicture_->width, previewPicture_->height);
    } else {
        mainWindow_->PaintPicture(nullptr, 0, 0);
    }
}

void CSSWrapper::DestroyWindows()
{
    for (MonitorInfo& monitor : monitors_) {
        monitor.window = nullptr;
    }
    mainWindow_ = nullptr;
    windows_.clear();
}

// ---- the run --------------------------------------------------------------------------------

void CSSWrapper::Run()
{
    if (!mayRun_) {
        return;
    }
    switch (command_.mode) {
    case SaverMode::Configure: ShowConfiguration(); return;
    case SaverMode::ChangePassword: std::fputs(kPasswordText, stdout); return;
    default: break;
    }
    // Every way out of the run, an exception included, gives the desktop its gamma back.
    struct StopOnExit {
        CSSWrapper& shell;
        ~StopOnExit() { shell.Stop(); }
    } stopOnExit{*this};
    if (StartPlayback()) {
        Loop();
    }
}

bool CSSWrapper::StartPlayback()
{
    CRegistryStore store;
    config_.ReadRegistry(store);
    rules_.emplace(command_.mode, command_.hosted, config_.current.exitOnMouseMove);
    SelectVideoMode();
    if (!mainWindow_) {
        // Nothing to draw into; the log already says why.
        return false;
    }
    if (command_.mode == SaverMode::Preview) {
        PaintPreview();
    } else {
        playback_.emplace(config_.current);
        if (!playback_->InitDevice(mainWindow_)) {
            platform::UiServices().MessageBox(kNoDeviceText, kNoDeviceTitle, platform::MessageBoxIcon::Error);
            return false;
        }
        playback_->LoadContent();
    }
    timerToken_ = platform::StartTimer(mainWindow_->Id(), kSecondTimerId, 1000);
    quit_ = false;
    if (playback_) {
        playback_->StartClock(platform::TimeGetTime());
    }
    // A screen locker may kill the saver rather than ask it to end; the start-up is on disk.
    g_Log.Flush();
    return true;
}

void CSSWrapper::SelectVideoMode()
{
    SaverSettings& s = config_.current;
    g_VideoDevice.SelectMode(s.width, s.height, s.bitCount, s.multisampleType);
    // The device may not offer what was stored; the settings follow what it chose.
    const VideoSettings& chosen = g_VideoDevice.Settings();
    s.width = chosen.width;
    s.height = chosen.height;
    s.bitCount = chosen.bitCount == 32 ? 32 : 16;
    s.multisampleType = chosen.multisampleType;
}

void CSSWrapper::Loop()
{
    while (!quit_) {
        if (command_.mode == SaverMode::Preview) {
            WaitInPreview();
            continue;
        }
        platform::Event event;
        if (platform::PollEvent(event)) {
            if (event.type == platform::EventType::Quit) {
                break;
            }
            HandleEvent(event);
        } else if (playback_) {
            playback_->Frame(platform::TimeGetTime());
        }
    }
}

void CSSWrapper::WaitInPreview()
{
    platform::Event event;
    if (!platform::WaitEventTimeout(event, kPreviewWaitMs)) {
        EndIfHostGone();
        return;
    }
    if (event.type == platform::EventType::Quit) {
        quit_ = true;
        return;
    }
    HandleEvent(event);
}

void CSSWrapper::EndIfHostGone()
{
    // The panel or the screen locker closed its window, and ours went with it.
    if (mainWindow_ && mainWindow_->ParentGone()) {
        Decide(SaverEvent::Close);
    }
}

void CSSWrapper::Stop()
{
    if (playback_) {
        playback_->Stop();
    }
    platform::StopTimer(timerToken_);
    timerToken_ = 0;
    quit_ = true;
    g_Log.Close();
}

// ---- the window procedure -------------------------------------------------------------------

void CSSWrapper::HandleEvent(const platform::Event& event)
{
    using platform::EventType;
    switch (event.type) {
    case EventType::Paint:
        if (command_.mode == SaverMode::Preview) {
            PaintPreview();
        }
        break;
    case EventType::CloseRequested:
    case EventType::Quit: Decide(SaverEvent::Close); break;
    case EventType::Deactivated:
        // Focus moving between the saver's own windows is not the saver losing it.
        if (!platform::ApplicationHasFocus()) {
            Decide(SaverEvent::FocusLost);
        }
        break;
    case EventType::KeyDown: Decide(event.key == DIK_SPACE ? SaverEvent::SpaceDown : SaverEvent::KeyDown); break;
    case EventType::MouseButtonDown:
        if (event.button <= 2) {
            Decide(SaverEvent::ButtonDown);
        }
        break;
    case EventType::MouseMove: Decide(SaverEvent::MouseMove); break;
    case EventType::Timer: OnTimer(event.timerId); break;
    default: break;
    }
}

void CSSWrapper::Decide(SaverEvent event)
{
    if (!rules_) {
        rules_.emplace(command_.mode, command_.hosted, config_.current.exitOnMouseMove);
    }
    if (rules_->Decide(event) == SaverAction::Stop) {
        Stop();
    }
}

void CSSWrapper::OnTimer(int timerId)
{
    if (timerId != kSecondTimerId) {
        return;
    }
    if (playback_) {
        playback_->OnSecondTimer();
    }
    if (command_.hosted) {
        EndIfHostGone();
    }
}

// ---- configuration --------------------------------------------------------------------------

void CSSWrapper::ShowConfiguration()
{
    CRegistryStore store;
    const DialogAdapter adapter = DialogAdapterFrom(g_VideoDevice.Adapter(g_VideoDevice.SelectedAdapter()));
    std::unique_ptr<platform::dialogs::IWebOpener> web = platform::dialogs::MakeXdgWebOpener();
    std::unique_ptr<platform::dialogs::IDialogToolkit> toolkit;
    if (platform::UiServicesAreHeadless()) {
        // Never block without someone to answer: the dialog is set up and left unanswered.
        std::fprintf(stderr, "%s: the settings dialog needs a display; nothing was changed\n", kWindowTitle);
        toolkit = std::make_unique<platform::dialogs::ScriptedToolkit>();
    } else {
        toolkit = platform::dialogs::MakeFltkToolkit();
    }
    CConfigDialog dialog(config_, adapter, {*toolkit, *web, store});
    dialog.LoadPictures(ArchiveFileLoader());
    dialog.Show();
}
