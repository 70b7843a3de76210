/*
 * Turns pointer and key input into a button's reports and state, and draws it. Presses set pressed
 * and capture the pointer until release. Draw picks either a skin face or a quarter of the picture
 * by mode, and both choices read the same enabled, value, pressed, hot and focused state.
 */
#include "gui/GUI_Button.h"

#include "app/CInput.h"
#include "gui/GuiWidgetLook.h"
#include "platform/KeyCodes.h"

namespace {

// Push button faces.
constexpr int kNormalFace = 3;
constexpr int kHotFace = 4;
constexpr int kFocusedFace = 5;
constexpr int kPressedFace = 6;

// Picture quarters, from the top.
constexpr int kNormalQuarter = 0;
constexpr int kHotQuarter = 1;
constexpr int kPressedQuarter = 2;
constexpr int kDisabledQuarter = 3;

bool Pressed(int key) { return g_Input.Key(key, CInput::kPressed); }

}  // namespace

void GUI_Button::OnLeftDown(float px, float py)
{
    pressed = true;
    Report(kLeftPressed);
    // A toggle flips after the press is reported, so handlers that read the value at the report
    // still see the old one.
    if (Toggles()) {
        SetValue(!GetValue());
    }
    // Capture lets OnLeftUp arrive even when the pointer leaves the button before release.
    SetCapture(this);
    Base_Widget::OnLeftDown(px, py);
}

void GUI_Button::OnLeftUp(float px, float py)
{
    pressed = false;
    Report(kLeftReleased);
    ReleaseCapture(this);
    Base_Widget::OnLeftUp(px, py);
}

// The right button neither toggles nor passes the press on to the base.
void GUI_Button::OnRightDown(float, float)
{
    pressed = true;
    Report(kRightPressed);
    SetCapture(this);
}

void GUI_Button::OnRightUp(float, float)
{
    pressed = false;
    Report(kRightReleased);
    ReleaseCapture(this);
}

void GUI_Button::OnKeys()
{
    // Down and Up move the focus among the parent's children; a button without a parent ignores
    // them.
    if (Pressed(DIK_DOWN) && parent) {
        parent->FocusNext();
    }
    if (Pressed(DIK_UP) && parent) {
        parent->FocusPrevious();
    }
    if (Pressed(DIK_RETURN)) {
        Report(kEnter);
    }
    if (Pressed(DIK_LEFT)) {
        Report(kLeftArrow);
    }
    if (Pressed(DIK_RIGHT)) {
        Report(kRightArrow);
    }
}

int GUI_Button::FaceElement() const
{
    // A disabled button shows the normal face, which DrawFace tints with the disabled colour.
    if (!enabled) {
        return kNormalFace;
    }
    // A toggled-on button shows the pressed face, or the hot face under the pointer, ahead of the
    // pressed and focused states.
    if (buttonMode == kToggle && value != 0) {
        return hot ? kHotFace : kPressedFace;
    }
    if (pressed) {
        return kPressedFace;
    }
    if (focused) {
        return kFocusedFace;
    }
    return hot ? kHotFace : kNormalFace;
}

int GUI_Button::PictureQuarter() const
{
    if (!enabled) {
        return kDisabledQuarter;
    }
    if (buttonMode == kToggleImage && value != 0) {
        return hot ? kHotQuarter : kPressedQuarter;
    }
    if (pressed) {
        return kPressedQuarter;
    }
    return hot ? kHotQuarter : kNormalQuarter;
}

void GUI_Button::Draw(GUI_Skin& skin)
{
    const TGuiRect rect = GuiScreenRect(*this);
    const TGuiRect clip = GetClipRect(false);
    if (ShowsPicture()) {
        DrawPicture(skin, clip, rect);
    } else {
        DrawFace(skin, clip, rect);
    }
}

void GUI_Button::DrawFace(GUI_Skin& skin, const TGuiRect& clip, const TGuiRect& rect)
{
    // The face colour and the caption colour both switch to their disabled values when the button
    // is disabled.
    skin.DrawElement(FaceElement(), clip, rect, GuiColour(enabled ? kGuiWhite : kGuiDisabledFaceRgb, alpha), kDepth);
    const uint32_t textRgb = enabled ? kGuiTextRgb : kGuiDisabledTextRgb;
    DrawGuiCaption(skin, text, clip, rect, kGuiButtonTextSize, GuiColour(textRgb, alpha), centred);
}

void GUI_Button::DrawPicture(GUI_Skin& skin, const TGuiRect& clip, const TGuiRect& rect)
{
    const D3DCOLOR white = GuiColour(kGuiWhite, alpha);
    const D3DCOLOR corners[4] = {white, white, white, white};
    // Each state takes a quarter of the picture's height: quarter 2 (pressed) maps v from 0.5 to
    // 0.75.
    const float top = float(PictureQuarter()) * 0.25f;
    skin.DrawTextureUV(clip, rect, corners, image, 0.0f, top, 1.0f, top + 0.25f, kDepth);
}
