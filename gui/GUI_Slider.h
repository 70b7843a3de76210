#pragma once
// A horizontal slider: a position from 0 to its range, set by pressing on the track and
// dragging the knob. Every movement while dragging reports (kind 8). An empty range (0 or less)
// keeps the position at 0 and the knob at the left end.

#include "gui/Base_Widget.h"

class GUI_Slider : public Base_Widget {
public:
    static constexpr int kMoved = 8;
    static constexpr int kDefaultRange = 100;
    // The track and its filled part lie this far below the widget's top, under the knob.
    static constexpr float kTrackDrop = 0.0085f;

    const char* GetTypeName() const override { return "Slider"; }
    bool ApplySkin(GUI_Skin& skin) override;

    // A new range starts at position 0.
    void SetRange(int n) override;
    int GetRange() const override { return range; }
    // Kept within 0 ... range.
    void SetScrollPos(int n) override;
    int GetScrollPos() const override { return position; }

    void OnLeftDown(float px, float py) override;
    void OnPointerMove(float px, float py) override;
    void OnLeftUp(float px, float py) override;
    void Draw(GUI_Skin& skin) override;

    // Where the parts are drawn on the screen.
    TGuiRect KnobRect() const;
    TGuiRect FilledRect() const;

    int32_t range = kDefaultRange;
    int32_t position = 0;
    float knobWidth = 0.0f, knobHeight = 0.0f;
    bool dragging = false;

private:
    // The position as a part of the range, 0 ... 1.
    float Fraction() const;
    void PositionFromPointer(float px);
};
