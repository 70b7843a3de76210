/*
 * A button whose x is kept relative to its parent and whose top is fixed kFromBottom above the
 * parent's bottom edge. A press reports kPressed and takes capture, a release reports kReleased,
 * and Enter reports kReleased alone.
 */
#include "gui/GUI_WinButton.h"

#include "app/CInput.h"
#include "gui/GuiWidgetLook.h"
#include "platform/KeyCodes.h"

namespace {

constexpr int kNormalFace = 3;
constexpr int kHotFace = 11;
constexpr uint32_t kFocusedRgb = 0x7D7D7D;
constexpr float kTextSize = 0.03f;

bool Pressed(int key) { return g_Input.Key(key, CInput::kPressed); }

}  // namespace

void GUI_WinButton::GetAbsolutePosition(float& outX, float& outY) const
{
    if (!parent) {
        Base_Widget::GetAbsolutePosition(outX, outY);
        return;
    }
    float parentX = 0.0f, parentY = 0.0f;
    parent->GetAbsolutePosition(parentX, parentY);
    outX = parentX + x;
    // A parent at y 0.2 and 0.5 high puts the top at 0.2 + 0.5 - 0.045 = 0.655, whatever the
    // button's own y.
    outY = parentY + parent->GetHeight() - kFromBottom;
}

void GUI_WinButton::OnLeftDown(float, float)
{
    Report(kPressed);
    SetCapture(this);
}

void GUI_WinButton::OnLeftUp(float, float)
{
    // The release is reported wherever the pointer is let go.
    Report(kReleased);
    ReleaseCapture(this);
}

void GUI_WinButton::OnKeys()
{
    if (parent && (Pressed(DIK_DOWN) || Pressed(DIK_RIGHT))) {
        parent->FocusNext();
    }
    if (parent && (Pressed(DIK_UP) || Pressed(DIK_LEFT))) {
        parent->FocusPrevious();
    }
    // Enter reports only the release, with no press before it.
    if (Pressed(DIK_RETURN)) {
        Report(kReleased);
    }
}

void GUI_WinButton::Draw(GUI_Skin& skin)
{
    const TGuiRect rect = GuiScreenRect(*this);
    // The strip lies on the window's frame, outside its client area.
    const TGuiRect clip = parent ? parent->GetClipRect(false) : GetClipRect(false);
    const uint32_t faceRgb = focused ? kFocusedRgb : kGuiWhite;
    skin.DrawElement(hot ? kHotFace : kNormalFace, clip, rect, GuiColour(faceRgb, alpha), kDepth);
    DrawGuiCaption(skin, text, clip, rect, kTextSize, GuiColour(kGuiWhite, alpha), true);
}
