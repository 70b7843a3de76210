#pragma once
// Connects the scene object to an application's frame: set-up before the loop, pointer and
// keys, the scene's update, and clearing the scene while the device still exists.

#include "app/IFrameClient.h"

class TScene;

class TSceneFrameClient : public IFrameClient {
public:
    explicit TSceneFrameClient(TScene& scene) : scene_(scene) {}
    void OnSetup() override;
    void OnPointer(const float* pointer) override;
    void OnKeys() override;
    void OnTimeElapsed(float seconds) override;
    void OnShutdown() override;

private:
    TScene& scene_;
};
