#pragma once
// Draws its model lit by the scene's lights ("DynamicLighting": the ambient light and up to four
// direction lights) in place of the model's own drawing, for as long as it is attached.

#include "scene/TNode_GFX.h"

class TNode_Model;
struct TLightSet;
struct TEffectHandle;

class TNode_GFX_PerPixelLighting : public TNode_GFX {
public:
    static constexpr const char* kTypeName = "DynamicLghting";
    static constexpr const char* kPanel = "IDD_PPLight";
    static constexpr const char* kEffect = "DynamicLighting";
    static constexpr int kDrawKey = 10;

    static TNode_GFX* Create();
    static void CopySettings(const TNode_GFX& source, TNode_GFX& target);

    void AttachTo(TNode* node) override;
    void Release() override;
    void Render() override;
    void ShowPanel(bool show) override;

    // The light parameters of the effect: with no ambient light the model's own colour stands
    // in for it.
    static void SetLightParameters(const TEffectHandle& effect, const TLightSet& lights, const TNode_Model& model);

private:
    static void Draw(TNode_GFX* modifier);
};
