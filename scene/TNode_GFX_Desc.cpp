/*
 * Implements a modifier type's descriptor: a bounded list of node type names it may attach to, and
 * creation and cloning through the function pointers installed by SetFactory. Create stamps each
 * new modifier with this descriptor. Clone builds on Create, attaching the copy before the
 * settings are copied.
 */
#include "scene/TNode_GFX_Desc.h"

#include "scene/SceneText.h"
#include "scene/TNode_GFX.h"

const char* TNode_GFX_Desc::GetAttachName(int i) const
{
    if (i < 0 || i >= attachCount) {
        return "";
    }
    return attachNames[i];
}

void TNode_GFX_Desc::AddAttachName(const char* nodeTypeName)
{
    if (attachCount >= kMaxAttachNames) {
        return;
    }
    scene::CopyText(attachNames[attachCount], nodeTypeName);
    ++attachCount;
}

TNode_GFX* TNode_GFX_Desc::Create()
{
    // Before SetFactory no modifier can be made, and Clone then returns null as well.
    if (!factory_.create) {
        return nullptr;
    }
    TNode_GFX* modifier = factory_.create();
    if (modifier) {
        modifier->SetCreator(this);
    }
    return modifier;
}

TNode_GFX* TNode_GFX_Desc::Clone(const TNode_GFX* source)
{
    if (!source) {
        return nullptr;
    }
    TNode_GFX* copy = Create();
    if (!copy) {
        return nullptr;
    }
    // AttachTo runs before CopySettings, so the settings copy finds the owner already stored.
    copy->AttachTo(source->owner);
    CopySettings(source, copy);
    return copy;
}

void TNode_GFX_Desc::CopySettings(const TNode_GFX* source, TNode_GFX* target)
{
    if (source && target && factory_.copySettings) {
        factory_.copySettings(*source, *target);
    }
}
