/*
 * A skinned window. The skin's frame element gives the client insets, and drawing lays the frame,
 * title and background elements over the whole rectangle before centring the caption in a strip
 * near the top.
 */
#include "gui/GUI_Window.h"

#include "gui/GuiWidgetLook.h"

namespace {

constexpr int kBackgroundElement = 0;
constexpr int kFrameElement = 1;
constexpr int kTitleElement = 2;
// The caption's strip at the window's top.
constexpr float kTitleTop = 0.0025f;
constexpr float kTitleHeight = 0.035f;

}  // namespace

bool GUI_Window::ApplySkin(GUI_Skin& skin)
{
    const TGuiSkinElement* frame = skin.Element(kFrameElement);
    // Without a frame element the skin is refused and the insets keep their values.
    if (!frame) {
        return false;
    }
    insetLeft = frame->left;
    insetTop = frame->top;
    insetRight = frame->right;
    insetBottom = frame->bottom;
    return true;
}

void GUI_Window::Draw(GUI_Skin& skin)
{
    const TGuiRect rect = GuiScreenRect(*this);
    const TGuiRect clip = GetClipRect(false);
    const D3DCOLOR white = GuiColour(kGuiWhite, alpha);
    for (const int element : {kFrameElement, kTitleElement, kBackgroundElement}) {
        skin.DrawElement(element, clip, rect, white, kDepth);
    }
    const TGuiRect title{rect.x, rect.y + kTitleTop, rect.width, kTitleHeight};
    skin.DrawTextCentred(text, clip, title, kGuiLabelTextSize, GuiColour(kGuiTextRgb, alpha), false, kDepth);
}
