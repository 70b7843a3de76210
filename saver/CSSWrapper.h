#pragma once
// The screen saver as a program: it reads what it was asked to do from its command line, then
// shows the configuration dialog, a still preview inside another program's window, or plays the
// scene its archive carries on every monitor (or in a test window, or in a screen locker's
// window), and ends on the input that ends a screen saver. It drives the engine's global objects
// (video device, log, scene, media managers) through the playback.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/DialogToolkit.h"
#include "saver/CSaverPlayback.h"
#include "saver/InputRules.h"
#include "saver/SaverCommandLine.h"
#include "saver/SaverMonitors.h"
#include "saver/SaverSettings.h"
#include "saver/SingleInstance.h"

namespace platform {
class Window;
struct WindowOptions;
struct Event;
}  // namespace platform

class CSSWrapper {
public:
    // The title of every saver window, which is also how screen tools find it.
    static constexpr const char* kWindowTitle = "Morvel Scenic";
    // The frames-per-second timer.
    static constexpr int kSecondTimerId = 7;

    // `arguments` is the program's argument vector (program name first); `xscreensaverWindow`
    // the value of XSCREENSAVER_WINDOW or null.
    CSSWrapper(std::vector<std::string> arguments, const char* xscreensaverWindow);
    virtual ~CSSWrapper();
    CSSWrapper(const CSSWrapper&) = delete;
    CSSWrapper& operator=(const CSSWrapper&) = delete;

    // The one shell of the process (null before one is made).
    static CSSWrapper* Instance() { return instance_; }

    // Settings files, log, graphics system, single-instance check, monitors and windows.
    void CreateSaverWindow();
    // What the command line asked for; returns when the run ends.
    void Run();
    // Ends a run: gamma back to neutral, device, textures and sound released, the loop told to
    // end, the log closed. Safe to call more than once.
    void Stop();

    // The window procedure: one desktop event of any of the shell's windows.
    void HandleEvent(const platform::Event& event);

    // The scene modes' set-up before the loop: settings from the registry store, the mode,
    // the device and the content (or the preview picture), the timer. False when the run
    // cannot go on (no window, no device).
    bool StartPlayback();

    // Tests hand in their own displays and lock folder.
    void SetDisplayList(std::unique_ptr<IDisplayList> list) { displayList_ = std::move(list); }
    void SetLockFolder(std::string folder) { lockFolder_ = std::move(folder); }

    const SaverCommand& Command() const { return command_; }
    bool MayRun() const { return mayRun_; }
    bool QuitRequested() const { return quit_; }
    const std::vector<MonitorInfo>& Monitors() const { return monitors_; }
    platform::Window* MainWindow() const { return mainWindow_; }
    CSaverConfig& Config() { return config_; }
    CSaverPlayback* Playback() { return playback_ ? &*playback_ : nullptr; }

protected:
    CSSWrapper(SaverVariant variant, std::vector<std::string> arguments, const char* xscreensaverWindow);
    // Whether one "DISPLAY" entry stands for the primary display when the system lists none.
    virtual bool SingleDisplayFallback() const { return true; }

private:
    bool IsSceneMode() const;
    void OpenLog();
    bool CreateWindows();
    bool CreateFullScreenWindows();
    // Makes a window and keeps it; null (with the reason on standard error) when it fails.
    platform::Window* AddWindow(const platform::WindowOptions& options);
    void LoadPreviewPicture();
    void PaintPreview();
    void SelectVideoMode();
    void Loop();
    void WaitInPreview();
    void EndIfHostGone();
    void OnTimer(int timerId);
    void Decide(SaverEvent event);
    void ShowConfiguration();
    void DestroyWindows();

    static inline CSSWrapper* instance_ = nullptr;

    std::vector<std::string> arguments_;
    SaverCommand command_;
    CSaverConfig config_;
    std::unique_ptr<IDisplayList> displayList_;
    std::string lockFolder_;
    CInstanceLock lock_;
    bool mayRun_ = false;
    bool quit_ = false;
    int timerToken_ = 0;
    std::optional<CInputRules> rules_;
    std::vector<MonitorInfo> monitors_;
    // Windows go after the playback that draws into them: members end in reverse order.
    std::vector<std::unique_ptr<platform::Window>> windows_;
    platform::Window* mainWindow_ = nullptr;
    std::optional<platform::dialogs::Picture> previewPicture_;
    std::optional<CSaverPlayback> playback_;
};
