/*
 * Slider position is turned into screen pixels and pointer presses are turned back into a
 * position. ApplySkin resets range and position and takes the knob size from the knob element. A
 * press and each following move while dragging map the pointer's x to a position through
 * PositionFromPointer and report it, with the pointer captured until release. Draw lays the track,
 * the filled part and the knob, and the last two are placed by Fraction.
 */
#include "gui/GUI_Slider.h"

#include <algorithm>
#include <cmath>

#include "gui/GuiWidgetLook.h"

namespace {

constexpr int kTrackElement = 7;
constexpr int kFilledElement = 8;
constexpr int kKnobElement = 9;

}  // namespace

bool GUI_Slider::ApplySkin(GUI_Skin& skin)
{
    // The range and position are reset even when the knob element is missing. In that case the
    // knob has zero size and false is returned.
    range = kDefaultRange;
    position = 0;
    dragging = false;
    const TGuiSkinElement* knob = skin.Element(kKnobElement);
    if (!knob || knob->pieces.empty()) {
        knobWidth = knobHeight = 0.0f;
        return false;
    }
    knobWidth = knob->pieces[0].width;
    knobHeight = knob->pieces[0].height;
    return true;
}

void GUI_Slider::SetRange(int n)
{
    // The range is not clamped here. Fraction, SetScrollPos and PositionFromPointer treat 0 or
    // less as empty.
    range = n;
    position = 0;
}

// Using max(range, 0) keeps the clamp's bounds ordered when the range is negative.
void GUI_Slider::SetScrollPos(int n) { position = std::clamp(n, 0, std::max(range, 0)); }

float GUI_Slider::Fraction() const { return range > 0 ? float(position) / float(range) : 0.0f; }

void GUI_Slider::PositionFromPointer(float px)
{
    float ax = 0.0f, ay = 0.0f;
    GetAbsolutePosition(ax, ay);
    // Both values are measured from the knob's centre at the left end. Example: width 0.4, knob
    // 0.04, press 0.22 from the left gives along 0.2 and span 0.38. Fraction 0.526 of range 100
    // gives 52.6, and adding 0.5 and truncating gives 53.
    const float along = px - ax - knobWidth / 2.0f;
    const float span = width - knobWidth / 2.0f;
    if (along <= 0.0f || range <= 0) {
        position = 0;
        return;
    }
    // A slider no wider than half its knob has nowhere to slide: any press right of the knob's
    // middle is the end.
    const double fraction = span > 0.0f ? std::min(double(along) / double(span), 1.0) : 1.0;
    // Rounding is to the nearest step, capped at range.
    position = int32_t(std::min(std::trunc(fraction * double(range) + 0.5), double(range)));
}

void GUI_Slider::OnLeftDown(float px, float)
{
    if (!enabled) {
        return;
    }
    PositionFromPointer(px);
    dragging = true;
    // The press itself reports, not only later moves.
    Report(kMoved);
    SetCapture(this);
}

void GUI_Slider::OnPointerMove(float px, float py)
{
    if (enabled && dragging) {
        PositionFromPointer(px);
        Report(kMoved);
    }
    // The base handler sees every move, dragging or not.
    Base_Widget::OnPointerMove(px, py);
}

void GUI_Slider::OnLeftUp(float px, float py)
{
    // Even a slider disabled while it was dragged lets go: otherwise it would keep the pointer
    // and every later press anywhere would reach it.
    dragging = false;
    ReleaseCapture(this);
    if (enabled) {
        Base_Widget::OnLeftUp(px, py);
    }
}

TGuiRect GUI_Slider::KnobRect() const
{
    TGuiRect rect = GuiScreenRect(*this);
    // The knob travels width minus its own width, so it stays inside. Example: fraction 0.5, width
    // 0.4, knob 0.04 moves it 0.18 right.
    rect.x += (width - knobWidth) * Fraction();
    rect.width = knobWidth;
    rect.height = knobHeight;
    return rect;
}

TGuiRect GUI_Slider::FilledRect() const
{
    TGuiRect rect = GuiScreenRect(*this);
    rect.y += kTrackDrop;
    // The filled part ends at the knob's centre: 0.18 + 0.02 = 0.2 in the same example.
    rect.width = (width - knobWidth) * Fraction() + knobWidth / 2.0f;
    return rect;
}

void GUI_Slider::Draw(GUI_Skin& skin)
{
    const TGuiRect clip = GetClipRect(false);
    const D3DCOLOR white = GuiColour(kGuiWhite, alpha);
    TGuiRect track = GuiScreenRect(*this);
    track.y += kTrackDrop;
    // The filled part and knob are drawn after the track, in this order.
    skin.DrawElement(kTrackElement, clip, track, white, kDepth);
    skin.DrawElement(kFilledElement, clip, FilledRect(), white, kDepth);
    skin.DrawElement(kKnobElement, clip, KnobRect(), white, kDepth);
}
