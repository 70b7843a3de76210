#pragma once
// The engine's device for a tool that draws off-screen: a hidden window on SDL's off-screen
// driver (unless the caller chose another), the video device, and the media managers handed
// that device in the engine's order. Everything is released again when the object goes.
// A caller that makes the device its own way (the saver's playback) opens only the window.

#include <memory>
#include <string>

#include "platform/UiServices.h"
#include "platform/Window.h"

class RenderDevice {
public:
    RenderDevice() = default;
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // A hidden window of width x height and the device on it. False with the reason when no
    // device can be made.
    bool Open(int width, int height, std::string& error);
    // The hidden window of a client area of width x height and the video device's adapters,
    // without a device. False with the reason.
    bool OpenWindow(int width, int height, std::string& error);
    platform::Window* Window() const { return window_.get(); }

private:
    std::unique_ptr<platform::Window> window_;
    platform::HeadlessUiServices ui_;
    bool open_ = false;
};
