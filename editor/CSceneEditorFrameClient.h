#pragma once
// Brings the scene editor up after the scene's own set-up (which builds the panels it fills) and
// takes it out of the scene when the window goes: the application adds it after the scene's
// frame client.

#include "app/IFrameClient.h"
#include "editor/CSceneEditor.h"

class CSceneEditorFrameClient : public IFrameClient {
public:
    explicit CSceneEditorFrameClient(CSceneEditor& editor) : editor_(editor) {}
    void OnSetup() override { editor_.Setup(); }
    void OnShutdown() override { editor_.Shutdown(); }

private:
    CSceneEditor& editor_;
};
