#pragma once
// Defines the "Glow" post-effect chain (a bright pass, a blur, an additive composite) and feeds
// it its three parameters every frame. While the scene plays, activating and deactivating the
// node switches the glow; in the editor it always runs.

#include "scene/TNode.h"
#include "scene/TValueContainer.h"

class TNode_PostEff_Glow : public TNode {
public:
    static constexpr const char* kTypeName = "Glow";
    static constexpr const char* kPanel = "IDD_PostEff_Glow";
    static constexpr const char* kChain = "Glow";
    // The bright pass divides by WhiteCutoff squared and by Luminance + 0.001: values are kept
    // where the picture stays finite.
    static constexpr float kMinWhiteCutoff = 0.01f;
    static constexpr float kMinLuminance = 0.0f;

    class TfPowerValueContainer : public TValueContainer {
    public:
        TfPowerValueContainer();
    };
    static TValueContainer& Container();

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void Init() override;
    void Update(float seconds) override;
    void SetActive(bool on) override;
    void ShowPanel(bool show) override;
    void Release() override;

    float Luminance = 0.08f;
    float WhiteCutoff = 0.4f;
    float power = 0.25f;
};
