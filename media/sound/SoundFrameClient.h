#pragma once
// Connects the sound manager to an application's frame: the output opens once the device
// exists, streams are fed and end notifications delivered every frame on the main thread, and
// everything is released when the window goes.

#include "app/IFrameClient.h"

class CSoundFrameClient : public IFrameClient {
public:
    void OnDeviceCreated() override;
    void OnTimeElapsed(float seconds) override;
    void OnShutdown() override;

private:
    // Opened once: a device reset calls OnDeviceCreated again.
    bool opened_ = false;
};
