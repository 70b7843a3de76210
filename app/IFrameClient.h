#pragma once
// What the application framework calls in the engine's higher subsystems (the scene, the GUI,
// the resource managers) at fixed points of start-up, each frame, device restoration and
// shutdown. Clients are called in the order they were added, which is the order the frame
// needs them in (the GUI before the scene).

class IFrameClient {
public:
    virtual ~IFrameClient() = default;
    // The device exists (or was reset): take it, create device resources.
    virtual void OnDeviceCreated() {}
    // The device is about to be reset: release what does not survive a reset.
    virtual void OnDeviceLost() {}
    // The device was reset: recreate what OnDeviceLost released.
    virtual void OnDeviceReset() {}
    // The message loop is about to start.
    virtual void OnSetup() {}
    // Once a frame, with the seven pointer values.
    virtual void OnPointer(const float* pointer) {}
    // Once a frame, after the pointer.
    virtual void OnKeys() {}
    // Once a frame with the elapsed time, before the application's own Update.
    virtual void OnTimeElapsed(float seconds) {}
    // The window is being destroyed; the device still exists.
    virtual void OnShutdown() {}
};
