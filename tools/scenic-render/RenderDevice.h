#pragma once
// The engine's device for a tool that draws off-screen: a hidden window on SDL's off-screen
// driver (unless the caller chose another), the video device, and the media managers handed
// that device in the engine's order. Everything is released again when the object goes.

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

    // False with the reason when no device can be made.
    bool Open(std::string& error);

private:
    std::unique_ptr<platform::Window> window_;
    platform::HeadlessUiServices ui_;
    bool open_ = false;
};
