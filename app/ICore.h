#pragma once
// The editors' application base: it owns the main window, the message loop, frame timing and
// the per-frame calling order, device loss and restoration, and orderly shutdown. The editors
// override the virtual operations; the engine objects it drives are the global instances.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/IFrameClient.h"
#include "app/ScreenRect.h"
#include "platform/EventPump.h"

class CScriptPlayer;

namespace platform {
class Window;
}

class ICore {
public:
    static constexpr int kSecondTimerId = 7;
    static constexpr int kWindowWidth = 800;
    static constexpr int kWindowHeight = 600;

    // The seven values handed to the scene's pointer handler each frame.
    enum PointerValue {
        kPointerNormalX,
        kPointerNormalY,
        kPointerPixelX,
        kPointerPixelY,
        kScreenWidth,
        kScreenHeight,
        kPointerExtra,
        kPointerValueCount
    };

    ICore();
    virtual ~ICore();
    ICore(const ICore&) = delete;
    ICore& operator=(const ICore&) = delete;

    // The one instance alive, reached by the message handler.
    static ICore* Instance() { return instance_; }

    // ---- virtual operations, in their fixed order -----------------------------------------
    virtual int WindowProc(const platform::Event& event);
    virtual void SaveSettings(FILE* stream);
    virtual void LoadSettings(FILE* stream);
    virtual void Init();
    virtual void SetupDevice();
    virtual void SetupRenderStates();
    virtual void LoadContent();
    virtual int Run();
    virtual void OnDeviceLost();
    virtual void RestoreDevice();
    virtual void OnDeviceRestored();
    virtual void Frame();
    virtual void ProcessKeys();
    virtual void ProcessPointer();
    virtual void ProcessCommands();
    virtual void RefreshLabels();
    virtual void Update(float elapsedMilliseconds);
    virtual void Render();
    virtual void OnDestroy();
    virtual void ReleaseDevice();
    // The rectangle of the visible widget called `name`, for scripted clicks. An application
    // without a GUI has none.
    virtual std::optional<TScreenRect> VisibleWidgetRect(const std::string& name);
    // The rectangle of the entry `item` of the visible list or open combo box `name`, when it
    // shows.
    virtual std::optional<TScreenRect> VisibleItemRect(const std::string& name, const std::string& item);
    // Asked when the window is to close (the user closing it, or a termination signal); false
    // keeps it open. An application with nothing to lose closes.
    virtual bool QueryClose();

    // Handles one message as the window procedure did; every message ends in WindowProc.
    int HandleMessage(const platform::Event& event);
    // Closes the window: shutdown runs once and the quit message is posted, which makes Run
    // return `exitCode`.
    void DestroyWindow(int exitCode = 0);
    // From Run on, time and input come from the script alone (CScriptPlayer.h): the desktop's
    // keyboard and mouse are ignored and frames follow each other without waiting.
    void PlayScript(std::unique_ptr<CScriptPlayer> player);
    bool Scripted() const { return script_ != nullptr; }
    // The command line's arguments after the program's name, those the framework took for
    // itself (`--script FILE`) left out; the application reads them itself.
    void SetArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
    const std::vector<std::string>& Arguments() const { return arguments_; }
    // Places the pointer on a back-buffer pixel as a mouse move there does.
    void MovePointerTo(int pixelX, int pixelY);
    // Engine subsystems the frame drives, called in the order added; not owned.
    void AddFrameClient(IFrameClient* client) { clients_.push_back(client); }

    bool LoopRunning() const { return loopRunning_; }
    bool Activated() const { return activated_; }
    float FramesPerSecond() const { return framesPerSecond_; }
    float FrameCounter() const { return frameCounter_; }
    const float* Pointer() const { return pointer_; }
    bool PointerFrozen() const { return pointerFrozen_; }
    void SetPointerFrozen(bool frozen) { pointerFrozen_ = frozen; }
    float LastFrameTime() const { return lastFrameTime_; }
    platform::Window* MainWindow() const { return window_.get(); }
    // Elapsed milliseconds handed to the last Update (for tests and overlays).
    float LastElapsedMilliseconds() const { return lastElapsed_; }

protected:
    // The frame clients' start-up, as Run does it before its loop.
    void SetupClients();

    bool loopRunning_ = false;
    bool activated_ = false;
    float framesPerSecond_ = 0.0f;
    float frameCounter_ = 0.0f;
    float pointer_[kPointerValueCount] = {0.3125f, 0.41666666f, 200.0f, 200.0f, 640.0f, 480.0f, 0.0f};
    bool pointerFrozen_ = false;
    std::unique_ptr<platform::Window> window_;
    float lastFrameTime_ = 0.0f;

private:
    void OnActivate();
    void OnMouseMove(int x, int y);
    void SetPointerPixel(int pixelX, int pixelY);
    // One turn of the loop's drawing: the script's input first when one plays.
    void RunFrame();
    void OnTimer(int timerId);
    void Shutdown(int exitCode);
    void TakeBackBufferSize();
    // Elapsed milliseconds since the last frame; a timer wrap gives 0.
    float TakeElapsedMilliseconds();

    template <typename Call>
    void ForEachClient(Call call)
    {
        for (IFrameClient* client : clients_) {
            call(*client);
        }
    }

    static ICore* instance_;
    std::vector<IFrameClient*> clients_;
    std::unique_ptr<CScriptPlayer> script_;
    std::vector<std::string> arguments_;
    int timerToken_ = 0;
    bool destroyed_ = false;
    float lastElapsed_ = 0.0f;
};
