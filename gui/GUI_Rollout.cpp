/*
 * Draws and drives a collapsible rollout. Skinning takes the header height from the header
 * element's first piece and adds it to the top inset. The open height set from outside
 * (fullHeight) is kept apart from the drawn height, and FitHeight copies one of them into height
 * on every resize, toggle and draw. A press inside the header band toggles the state and takes the
 * capture until release; a press anywhere else goes to the base widget.
 */
#include "gui/GUI_Rollout.h"

#include "gui/GuiWidgetLook.h"

namespace {

constexpr int kBody = 43;
constexpr int kFrame = 44;
constexpr int kHeader = 45;
constexpr int kMark = 46;
// The header answers presses a little in from its ends.
constexpr float kHeaderLeft = 5.0f / kGuiVirtualWidth;
constexpr float kHeaderRight = 10.0f / kGuiVirtualWidth;
constexpr float kCaptionLeft = 25.0f / kGuiVirtualWidth;

}  // namespace

bool GUI_Rollout::ApplySkin(GUI_Skin& skin)
{
    textSize = 0.0225f;
    headerHeight = GuiFirstPiece(skin, kHeader).height;
    GuiApplyInsets(*this, skin, kBody);
    // Children sit below the header band, so the body's own top inset grows by the header's
    // height.
    insetTop += headerHeight;
    expanded = true;
    pressed = false;
    return true;
}

void GUI_Rollout::SetHeight(float h)
{
    fullHeight = h;
    FitHeight();
}

void GUI_Rollout::SetSize(float w, float h)
{
    SetWidth(w);
    SetHeight(h);
}

void GUI_Rollout::SetExpanded(bool open)
{
    expanded = open;
    // At once, so hit tests and the collector's next layout see the new height.
    FitHeight();
}

bool GUI_Rollout::OnHeader(float px, float py) const
{
    float ax = 0.0f, ay = 0.0f;
    GetAbsolutePosition(ax, ay);
    // With virtual width W, a press counts from 5/W in from the left edge to 10/W short of the
    // right edge, and from the top down to headerHeight.
    return px >= ax + kHeaderLeft && px <= ax + width - kHeaderRight && py >= ay && py <= ay + headerHeight;
}

void GUI_Rollout::OnLeftDown(float px, float py)
{
    if (!OnHeader(px, py)) {
        Base_Widget::OnLeftDown(px, py);
        return;
    }
    // The toggle happens on press, not release; the capture lets the matching release reach this
    // rollout even off the header.
    SetExpanded(!expanded);
    pressed = true;
    SetCapture(this);
}

void GUI_Rollout::OnLeftUp(float px, float py)
{
    pressed = false;
    ReleaseCapture(this);
    Base_Widget::OnLeftUp(px, py);
}

void GUI_Rollout::Draw(GUI_Skin& skin)
{
    FitHeight();
    const TGuiRect area = GuiScreenRect(*this);
    const TGuiRect clip = GetClipRect(false);
    const D3DCOLOR white = GuiColour(kGuiWhite, alpha);
    skin.DrawElement(kBody, clip, area, white, kDepth);
    skin.DrawElement(kFrame, clip, area, white, kDepth);
    skin.DrawElement(kHeader, clip, {area.x, area.y, width, headerHeight}, white, kDepth);
    skin.DrawElement(kMark, clip, {area.x, area.y, headerHeight, headerHeight}, white, kDepth);
    skin.DrawText(text, clip, area.x + kCaptionLeft, area.y + headerHeight / 2.0f - textSize / 2.0f, textSize,
                  GuiColour(kGuiTextRgb, alpha), false, kDepth);
}
