#pragma once
// Hides a terrain's own drawing while it is attached; the terrain's other modifiers (decals,
// grass, the shadow layer) still draw, so they can stand on an invisible ground. Nothing is
// saved: being attached is all it says.

#include "scene/TNode_GFX.h"

class TNode_GFX_TerraHide : public TNode_GFX {
public:
    static constexpr const char* kTypeName = "TerraHide";
    static constexpr const char* kPanel = "IDD_TerraHide";

    static TNode_GFX* Create();
    static void CopySettings(const TNode_GFX& source, TNode_GFX& target);

    void AttachTo(TNode* node) override;
    void Release() override;
    void ShowPanel(bool show) override;
};
