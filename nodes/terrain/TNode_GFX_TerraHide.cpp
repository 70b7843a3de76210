/*
 * Sets its owner's hiddenByModifier flag on attach and clears it on release; nothing is copied or
 * saved, and the panel is only shown or hidden.
 */
#include "nodes/terrain/TNode_GFX_TerraHide.h"

#include "scene/IEditorWidgets.h"
#include "scene/TNode.h"

TNode_GFX* TNode_GFX_TerraHide::Create() { return new TNode_GFX_TerraHide(); }

void TNode_GFX_TerraHide::CopySettings(const TNode_GFX&, TNode_GFX&) {}

void TNode_GFX_TerraHide::AttachTo(TNode* node)
{
    owner = node;
    if (owner) {
        owner->hiddenByModifier = true;
    }
}

void TNode_GFX_TerraHide::Release()
{
    if (owner) {
        owner->hiddenByModifier = false;
    }
}

void TNode_GFX_TerraHide::ShowPanel(bool show) { ShowEditorPanel(kPanel, show); }
