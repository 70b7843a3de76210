/*
 * Skins a panel: the body element's edges set its client insets, and drawing lays the body element
 * and then the frame element over its screen rectangle.
 */
#include "gui/GUI_Panel.h"

#include "gui/GuiWidgetLook.h"

namespace {

constexpr int kBodyElement = 25;
constexpr int kFrameElement = 26;

}  // namespace

bool GUI_Panel::ApplySkin(GUI_Skin& skin)
{
    const TGuiSkinElement* body = skin.Element(kBodyElement);
    // With no body element the insets keep their old values and skinning is refused.
    if (!body) {
        return false;
    }
    insetLeft = body->left;
    insetTop = body->top;
    insetRight = body->right;
    insetBottom = body->bottom;
    return true;
}

void GUI_Panel::Draw(GUI_Skin& skin)
{
    const TGuiRect rect = GuiScreenRect(*this);
    const TGuiRect clip = GetClipRect(false);
    const D3DCOLOR white = GuiColour(kGuiWhite, alpha);
    skin.DrawElement(kBodyElement, clip, rect, white, kDepth);
    skin.DrawElement(kFrameElement, clip, rect, white, kDepth);
}
