/*
 * Stacks its children into one column: every draw first re-lays them out, then paints the fill and
 * frame elements over the collector's rectangle.
 */
#include "gui/GUI_RolloutCollector.h"

#include "gui/GuiWidgetLook.h"

namespace {

constexpr int kFill = 47;
constexpr int kFrame = 48;

}  // namespace

bool GUI_RolloutCollector::ApplySkin(GUI_Skin& skin)
{
    GuiApplyInsets(*this, skin, kFill);
    return true;
}

void GUI_RolloutCollector::Layout()
{
    float top = kGap;
    for (const std::unique_ptr<Base_Widget>& child : children) {
        // Every child, hidden or not, gets the inner width less one gap on each side, and x at one
        // gap.
        child->SetWidth(width - 2.0f * kGap - insetLeft - insetRight);
        child->SetX(kGap);
        if (child->IsVisible()) {
            // Example: top starts at kGap; a visible child 0.1 high, then a closed rollout 0.03
            // high, land at y = kGap and y = 0.1 + 2·kGap.
            child->SetY(top);
            // A closed rollout is as high as its header.
            top += child->GetHeight() + kGap;
        }
    }
}

void GUI_RolloutCollector::Draw(GUI_Skin& skin)
{
    Layout();
    const TGuiRect area = GuiScreenRect(*this);
    const TGuiRect clip = GetClipRect(false);
    const D3DCOLOR white = GuiColour(kGuiWhite, alpha);
    skin.DrawElement(kFill, clip, area, white, kDepth);
    skin.DrawElement(kFrame, clip, area, white, kDepth);
}
