#pragma once
// A button in the strip along the bottom edge of its window (OK, Cancel): it keeps to that edge
// whatever the window's height, so only its x is its own. It reports its press and release
// (kinds 1 and 2) and takes Enter as a click; the arrow keys move the focus along the strip.

#include "gui/Base_Widget.h"

class GUI_WinButton : public Base_Widget {
public:
    enum Kind { kPressed = 1, kReleased = 2 };
    // How far above the parent's bottom edge the button's top lies.
    static constexpr float kFromBottom = 0.045f;

    const char* GetTypeName() const override { return "WinButton"; }
    void GetAbsolutePosition(float& outX, float& outY) const override;
    bool CanFocus() const override { return true; }

    void OnLeftDown(float px, float py) override;
    void OnLeftUp(float px, float py) override;
    void OnKeys() override;
    void Draw(GUI_Skin& skin) override;
};
