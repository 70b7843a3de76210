/*
 * An ICore whose three frame clients are members, so they live exactly as long as the editor that
 * registers them. Both field-of-view constants are in radians and are passed to SetupRenderStates.
 */
#pragma once
// The animation-graph editor application.

#include "app/ICore.h"
#include "media/CMediaFrameClient.h"
#include "media/sound/SoundFrameClient.h"
#include "scene/TSceneFrameClient.h"

class CAnimGraphEditor : public ICore {
public:
    // Horizontal and vertical fields of view (40.5° and 33°).
    static constexpr float kHorizontalFov = 0.70685834f;
    static constexpr float kVerticalFov = 0.57595867f;

    CAnimGraphEditor();

    void SetupRenderStates() override;
    void Render() override;
    std::optional<TScreenRect> VisibleWidgetRect(const std::string& name) override;
    std::optional<TScreenRect> VisibleItemRect(const std::string& name, const std::string& item) override;

private:
    CMediaFrameClient mediaClient_;
    CSoundFrameClient soundClient_;
    TSceneFrameClient sceneClient_;
};
