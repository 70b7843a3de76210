/*
 * Creates nodes through the plugged-in factory. Clones are a fresh Create, with base and type
 * fields then copied over the defaults.
 */
#include "scene/TNode_Desc.h"

#include "scene/TNode.h"

TNode* TNode_Desc::Create()
{
    if (!factory_.create) {
        return nullptr;
    }
    TNode* node = factory_.create();
    if (!node) {
        return nullptr;
    }
    // The creator is set before Init, so Init can reach GetDesc.
    node->SetCreator(this);
    node->Init();
    return node;
}

TNode* TNode_Desc::Clone(const TNode* source)
{
    if (!source) {
        return nullptr;
    }
    TNode* copy = Create();
    if (!copy) {
        return nullptr;
    }
    copy->CopyBaseFields(*source);
    if (factory_.copyFields) {
        factory_.copyFields(*source, *copy);
    }
    return copy;
}
