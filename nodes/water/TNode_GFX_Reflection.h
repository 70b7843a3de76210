#pragma once
// Makes its owner part of what the water mirrors: the owner joins the group "ReflectedGeometry"
// that both oceans draw, with its modifiers, into their reflection targets. It draws nothing of
// its own and saves nothing.

#include "scene/TNode_GFX.h"

class TNode_GFX_Reflection : public TNode_GFX {
public:
    static constexpr const char* kTypeName = "Reflection";
    static constexpr const char* kPanel = "IDD_Reflection";

    static TNode_GFX* Create();
    static void CopySettings(const TNode_GFX& source, TNode_GFX& target);

    void AttachTo(TNode* node) override;
    // The owner leaves the group unless another of its modifiers still reflects it.
    void Release() override;
    void ShowPanel(bool show) override;
    void ShowEditCursor() override;
};
