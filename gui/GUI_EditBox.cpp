/*
 * Implements the edit box's typing rules and drawing. OnKeys handles Enter, then Backspace, then
 * the typed text. Type sends the text through Accepts one character at a time, so each check sees
 * the text as grown so far. Draw lays the field, then the text, then the frame on top.
 */
#include "gui/GUI_EditBox.h"

#include "app/CInput.h"
#include "gui/GuiWidgetLook.h"
#include "platform/KeyCodes.h"

namespace {

// Skin element indices for the field behind the text and the frame drawn over it.
constexpr int kFieldElement = 34;
constexpr int kFrameElement = 35;
// The text starts this far in from the client area's left edge.
constexpr float kTextInset = 1.0f / 256.0f;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool GUI_EditBox::ApplySkin(GUI_Skin&)
{
    textSize = 0.03f;
    return true;
}

bool GUI_EditBox::Accepts(char c) const
{
    // Any other mode is numeric: digits pass, and '-' and '.' are checked below.
    switch (mode) {
    case kAnyText: return true;
    case kReadOnly: return false;
    default: break;
    }
    if (IsDigit(c)) {
        return true;
    }
    const bool signedNumber = mode == kSignedDecimal || mode == kSignedInteger;
    const bool decimalNumber = mode == kSignedDecimal || mode == kUnsignedDecimal;
    if (c == '-') {
        // In a signed decimal mode, typing "-1.2.3" into "" gives "-1.23": the second point is
        // refused.
        return signedNumber && text.empty();
    }
    if (c == '.') {
        return decimalNumber && text.find('.') == std::string::npos;
    }
    return false;
}

void GUI_EditBox::Type(std::string_view typed)
{
    for (const char c : typed) {
        if (text.size() < kMaxText && Accepts(c)) {
            text.push_back(c);
        }
    }
}

void GUI_EditBox::OnKeys()
{
    if (mode == kReadOnly) {
        return;
    }
    if (g_Input.Key(DIK_RETURN, CInput::kPressed) || g_Input.Key(DIK_NUMPADENTER, CInput::kPressed)) {
        // Returning here drops anything typed in the same frame.
        Report(kEntered);
        KillFocus();
        return;
    }
    if (g_Input.Key(DIK_BACK, CInput::kPressed) && !text.empty()) {
        text.pop_back();
    }
    Type(g_Input.TypedText());
}

void GUI_EditBox::Draw(GUI_Skin& skin)
{
    const TGuiRect rect = GuiScreenRect(*this);
    const TGuiRect clip = GetClipRect(false);
    const D3DCOLOR white = GuiColour(kGuiWhite, alpha);
    skin.DrawElement(kFieldElement, clip, rect, white, kDepth);
    float textX = rect.x, textY = rect.y;
    // Only the vertical centre is used; the text starts from the left inset.
    skin.CentreText(text, textX, textY, rect.width, rect.height, textSize);
    const uint32_t textRgb = focused ? kGuiFocusedTextRgb : kGuiTextRgb;
    skin.DrawText(text, clip, rect.x + insetLeft + kTextInset, textY, textSize, GuiColour(textRgb, alpha), false,
                  kDepth);
    skin.DrawElement(kFrameElement, clip, rect, white, kDepth);
}
