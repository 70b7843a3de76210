#pragma once
// Connects the GUI root to an application's frame: the pointer and its buttons reach the
// widgets before the scene sees the pointer, and the keys reach the widget with the keyboard
// focus before the scene sees them. While the application does not use its GUI (a free-look
// camera, a playing scene) the buttons and keys are the application's alone.

#include <functional>

#include "app/IFrameClient.h"

class GUI_Root;

class CGuiFrameClient : public IFrameClient {
public:
    // `inUse` says, each frame, whether the GUI is shown and takes buttons and keys.
    CGuiFrameClient(GUI_Root& root, std::function<bool()> inUse) : root_(root), inUse_(std::move(inUse)) {}

    void OnPointer(const float* pointer) override;
    void OnKeys() override;
    // The widgets go while the device they were made on is still there.
    void OnShutdown() override;

private:
    GUI_Root& root_;
    std::function<bool()> inUse_;
};
