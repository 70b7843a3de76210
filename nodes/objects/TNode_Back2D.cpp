/*
 * Back2D layer: Init captures the desktop before the screen-layer setup runs, and LayerTexture
 * draws that capture instead of the loaded texture when flag is set.
 */
#include "nodes/objects/TNode_Back2D.h"

TNode_Back2D::TfPowerValueContainer::TfPowerValueContainer() : TValueContainer(LayerProperties("UseDesktop")) {}

TValueContainer& TNode_Back2D::Container()
{
    // One container is shared by every Back2D node and is built on first use.
    static TfPowerValueContainer container;
    return container;
}

TNode* TNode_Back2D::Create() { return new TNode_Back2D(); }

void TNode_Back2D::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_Back2D&>(source);
    auto& to = static_cast<TNode_Back2D&>(target);
    CopyLayer(from, to);
    to.desktopTexture = from.desktopTexture;
}

void TNode_Back2D::Init()
{
    desktopTexture = g_TextureManager.CaptureDesktop();
    TNode_ScreenLayer::Init();
}
