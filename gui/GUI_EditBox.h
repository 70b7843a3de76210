#pragma once
// A one-line text field. While it has the focus it takes what the keyboard types (as the
// user's layout makes it, several characters a frame, Ctrl+V's clipboard text included),
// Backspace removes the last character, and Enter reports (kind 5) and gives the focus up.
//
// Its mode filters what it takes: any character, nothing (read-only), or a number: signed or
// unsigned, with or without a decimal point. A number's minus sign may only come first, and it
// may have one decimal point.

#include <string_view>

#include "gui/Base_Widget.h"

class GUI_EditBox : public Base_Widget {
public:
    enum Mode : int32_t { kAnyText = 0, kReadOnly = 1, kSignedDecimal = 2, kSignedInteger = 3, kUnsignedDecimal = 4 };
    static constexpr int kEntered = 5;

    const char* GetTypeName() const override { return "EditBox"; }
    bool ApplySkin(GUI_Skin& skin) override;
    bool CanFocus() const override { return true; }
    void OnKeys() override;
    void Draw(GUI_Skin& skin) override;

    // Appends the characters the mode accepts, up to the text's limit.
    void Type(std::string_view typed);
    // Whether the mode lets `c` follow the text as it is.
    bool Accepts(char c) const;

    float textSize = 0.03f;
};
