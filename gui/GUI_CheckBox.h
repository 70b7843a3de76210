#pragma once
// A check box: a box that shows the value (on when non-zero) and a caption beside it. A press
// on the box flips the value and reports (kind 1); the release reports too (kind 2).

#include "gui/Base_Widget.h"

class GUI_CheckBox : public Base_Widget {
public:
    enum Kind { kPressed = 1, kReleased = 2 };

    bool ApplySkin(GUI_Skin& skin) override;
    void OnLeftDown(float px, float py) override;
    void OnLeftUp(float px, float py) override;
    void Draw(GUI_Skin& skin) override;

    // The box at the widget's left end, centred vertically.
    TGuiRect BoxRect() const;

    float boxWidth = 0.0f, boxHeight = 0.0f;
};
