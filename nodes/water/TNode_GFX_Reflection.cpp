/*
 * Puts the owner node into the reflection pass's group while the modifier is attached. The
 * modifier has no settings to copy, and it hides its edit cursor.
 */
#include "nodes/water/TNode_GFX_Reflection.h"

#include "nodes/water/TReflectionPass.h"
#include "scene/IEditorWidgets.h"
#include "scene/TEditCursor.h"
#include "scene/TNode.h"
#include "scene/TScene.h"

TNode_GFX* TNode_GFX_Reflection::Create() { return new TNode_GFX_Reflection(); }

void TNode_GFX_Reflection::CopySettings(const TNode_GFX&, TNode_GFX&) {}

void TNode_GFX_Reflection::AttachTo(TNode* node)
{
    owner = node;
    if (owner) {
        g_Scene.JoinGroup(owner, TReflectionPass::kGroup);
    }
}

void TNode_GFX_Reflection::Release()
{
    if (!owner) {
        return;
    }
    // The owner leaves the group only when no other reflection modifier remains on it, so removing
    // one of two keeps the node reflected.
    for (const TNode_GFX* other : owner->modifiers) {
        if (other != this && dynamic_cast<const TNode_GFX_Reflection*>(other)) {
            return;
        }
    }
    g_Scene.LeaveGroup(owner, TReflectionPass::kGroup);
}

void TNode_GFX_Reflection::ShowPanel(bool show) { ShowEditorPanel(kPanel, show); }

void TNode_GFX_Reflection::ShowEditCursor()
{
    if (editCursor) {
        editCursor->enabled = false;
    }
}
