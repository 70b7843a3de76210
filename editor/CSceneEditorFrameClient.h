#pragma once
// Brings the scene editor up after the scene's own set-up (which builds the panels it fills) and
// takes it out of the scene when the window goes: the application adds it after the scene's
// frame client.

#include <functional>
#include <utility>

#include "app/IFrameClient.h"
#include "editor/CSceneEditor.h"

class CSceneEditorFrameClient : public IFrameClient {
public:
    explicit CSceneEditorFrameClient(CSceneEditor& editor) : editor_(editor) {}
    // Called once the editor is up (the application starts its undo history there).
    void SetAfterSetup(std::function<void()> call) { afterSetup_ = std::move(call); }
    void OnSetup() override
    {
        editor_.Setup();
        if (afterSetup_) {
            afterSetup_();
        }
    }
    void OnShutdown() override { editor_.Shutdown(); }

private:
    CSceneEditor& editor_;
    std::function<void()> afterSetup_;
};
