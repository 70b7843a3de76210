/*
 * A check box sized by its skin's on-element: ApplySkin takes the box size from that element's
 * first piece. BoxRect places the box at the widget's left end, and both the hit test and drawing
 * use it.
 */
#include "gui/GUI_CheckBox.h"

#include "gui/GuiWidgetLook.h"

namespace {

constexpr int kOnElement = 52;
constexpr int kOffElement = 53;
// The caption's top lies this far above the middle, half its height.
constexpr float kCaptionRise = 0.0125f;

}  // namespace

bool GUI_CheckBox::ApplySkin(GUI_Skin& skin)
{
    const TGuiSkinElement* on = skin.Element(kOnElement);
    if (!on || on->pieces.empty()) {
        // Without the element the box shrinks to nothing, so no press can hit it.
        boxWidth = boxHeight = 0.0f;
        return false;
    }
    boxWidth = on->pieces[0].width;
    boxHeight = on->pieces[0].height;
    return true;
}

TGuiRect GUI_CheckBox::BoxRect() const
{
    float ax = 0.0f, ay = 0.0f;
    GetAbsolutePosition(ax, ay);
    // Centred vertically: with height 0.04 and boxHeight 0.02, the box top is ay + 0.01.
    return {ax, ay + height / 2.0f - boxHeight / 2.0f, boxWidth, boxHeight};
}

void GUI_CheckBox::OnLeftDown(float px, float py)
{
    const TGuiRect box = BoxRect();
    // Half-open test: a press on the box's right or bottom edge misses.
    if (box.x <= px && px < box.x + box.width && box.y <= py && py < box.y + box.height) {
        Report(kPressed);
        SetValue(GetValue() == 0 ? 1 : 0);
        SetCapture(this);
    }
    Base_Widget::OnLeftDown(px, py);
}

void GUI_CheckBox::OnLeftUp(float px, float py)
{
    // The release reports even when the press missed the box.
    Report(kReleased);
    ReleaseCapture(this);
    Base_Widget::OnLeftUp(px, py);
}

void GUI_CheckBox::Draw(GUI_Skin& skin)
{
    const TGuiRect clip = GetClipRect(false);
    const TGuiRect box = BoxRect();
    skin.DrawElement(value != 0 ? kOnElement : kOffElement, clip, box, GuiColour(kGuiWhite, alpha), kDepth);
    float ax = 0.0f, ay = 0.0f;
    GetAbsolutePosition(ax, ay);
    // The caption starts at the box's right edge.
    skin.DrawText(text, clip, ax + boxWidth, ay + height / 2.0f - kCaptionRise, kGuiButtonTextSize,
                  GuiColour(kGuiTextRgb, alpha), false, kDepth);
}
