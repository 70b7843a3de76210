#pragma once
// The scene editor application.

#include "app/ICore.h"
#include "media/CMediaFrameClient.h"
#include "media/sound/SoundFrameClient.h"
#include "scene/TSceneFrameClient.h"

class C_App : public ICore {
public:
    // Horizontal and vertical fields of view of the editor's 3D view (53.3° and 40°).
    static constexpr float kHorizontalFov = 0.9308423f;
    static constexpr float kVerticalFov = 0.6981317f;

    C_App();

    void SetupRenderStates() override;
    void Render() override;
    std::optional<TScreenRect> VisibleWidgetRect(const std::string& name) override;

private:
    CMediaFrameClient mediaClient_;
    CSoundFrameClient soundClient_;
    TSceneFrameClient sceneClient_;
};
