/*
 * Supplies the fade layer's factory, its field copying through the shared layer copy, and one
 * lazily built property container with the UseAlpha layer property.
 */
#include "nodes/objects/TNode_Fade.h"

TNode_Fade::TfPowerValueContainer::TfPowerValueContainer() : TValueContainer(LayerProperties("UseAlpha")) {}

TValueContainer& TNode_Fade::Container()
{
    static TfPowerValueContainer container;
    return container;
}

TNode* TNode_Fade::Create() { return new TNode_Fade(); }

void TNode_Fade::CopyFields(const TNode& source, TNode& target)
{
    CopyLayer(static_cast<const TNode_Fade&>(source), static_cast<TNode_Fade&>(target));
}
