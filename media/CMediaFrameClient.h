#pragma once
// Connects the resource managers to an application's frame: each gets the device in turn once
// it exists, device resources are released and recreated around a reset, animated textures
// advance every frame, and everything is freed while the device still exists.

#include "app/IFrameClient.h"

class ICore;

class CMediaFrameClient : public IFrameClient {
public:
    explicit CMediaFrameClient(const ICore& application) : application_(application) {}
    void OnDeviceCreated() override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    void OnTimeElapsed(float seconds) override;
    void OnShutdown() override;

private:
    const ICore& application_;
};
