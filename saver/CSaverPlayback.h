#pragma once
// The saver's playback of the scene its archive carries: the device made for the settings,
// the resource managers handed that device (reading from the archive), the loading screen, the
// scene loaded and started, and then one frame at a time with the overlays on top. The shell
// owns the windows and the message loop and calls in here; scenic-render drives the same
// object on a controlled clock to take pictures of a packed saver.

#include <cstdint>

#include "saver/CSaverOverlay.h"
#include "saver/SaverSettings.h"

namespace platform {
class Window;
}

class CSaverPlayback {
public:
    explicit CSaverPlayback(const SaverSettings& settings) : settings_(settings) {}
    ~CSaverPlayback();
    CSaverPlayback(const CSaverPlayback&) = delete;
    CSaverPlayback& operator=(const CSaverPlayback&) = delete;

    // Makes the device on `mainWindow` for the settings (the window's client size when the
    // desktop settings are used), hands it to every manager with the use-archive switch on,
    // sets volumes and brightness, the standing render states and the post-process filters,
    // then shows the loading screen. False when no device could be made (the caller tells the
    // user); nothing else is left half made then.
    bool InitDevice(platform::Window* mainWindow);
    // Loads the glyphs, sets the scene up, loads "Data\Scene.xml" from the archive (through a
    // temporary file) and starts it; logs "All Data Was Loaded.". A missing scene leaves an
    // empty, cleared screen.
    void LoadContent();
    // The frame clock starts now (milliseconds of the shell's clock).
    void StartClock(uint32_t nowMs);
    // One frame at `nowMs`: elapsed time, device state, animated textures, scene update, the
    // view, drawing with the overlays, Present.
    void Frame(uint32_t nowMs);
    // The one-second timer: the frames counted become the frames per second.
    void OnSecondTimer();
    // Gamma back to neutral at once, textures, device and sound released. Safe to call twice
    // and without a device.
    void Stop();

    // The scene's layers and the post-process pass with the saver's standing states, inside a
    // begun scene (scenic-render draws scene files this way too).
    static void DrawScene();
    // The settings a packed saver plays with: compiled defaults, the archive's settings file,
    // then the user's registry store (for tools that play a saver as the saver plays itself).
    static SaverSettings ReadPlayedSettings();

    bool HasDevice() const;
    int FramesPerSecond() const { return framesPerSecond_; }
    int FrameCounter() const { return frameCounter_; }
    CSaverOverlay& Overlay() { return overlay_; }

private:
    void SetupRenderStates();
    void UpdateView(float seconds);
    void Render();

    const SaverSettings& settings_;
    CSaverOverlay overlay_;
    bool deviceMade_ = false;
    bool contentLoaded_ = false;
    uint32_t lastFrameTime_ = 0;
    int frameCounter_ = 0;
    int framesPerSecond_ = 0;
};
