#pragma once
// A scroll bar, horizontal (mode 0) or vertical (mode 1): an arrow at each end steps the position
// by one, the thumb between them is dragged over the range. The thumb is shorter the longer the
// range, by one virtual pixel a step, but never shorter than 30 virtual pixels.

#include "gui/Base_Widget.h"

class GUI_ScrollBar : public Base_Widget {
public:
    static constexpr int kHorizontal = 0;
    static constexpr int kVertical = 1;
    static constexpr float kMinThumb = 30.0f / kGuiVirtualWidth;

    const char* GetTypeName() const override { return "ScrollBar"; }
    bool ApplySkin(GUI_Skin& skin) override;
    void SetMode(int32_t orientation) override;
    // A new range starts at position 0.
    void SetRange(int steps) override;
    int GetRange() const override { return range; }
    void SetScrollPos(int position) override;
    int GetScrollPos() const override { return scrollPos; }
    void SetWidth(float w) override;
    void SetHeight(float h) override;
    virtual void Relayout();

    void OnLeftDown(float px, float py) override;
    // A second press soon after the first still steps or grabs.
    void OnDoubleClick(float px, float py) override { OnLeftDown(px, py); }
    void OnPointerMove(float px, float py) override;
    void OnLeftUp(float px, float py) override;
    void Draw(GUI_Skin& skin) override;

    bool IsVertical() const { return mode != kHorizontal; }
    float ThumbLength();
    // Where the thumb starts, from the bar's start along its length.
    float ThumbOffset();

    int range = 0;
    int scrollPos = 0;
    float arrowWidth = 0.0f, arrowHeight = 0.0f;
    float arrowSize = 0.0f;
    float thumbLength = -1.0f;  // -1: to be worked out before it is next needed
    float dragStart = 0.0f;
    bool dragging = false;

private:
    float Length() const { return IsVertical() ? height : width; }
    // How far the thumb can travel; 0 when there is no room or nothing to scroll.
    float Travel();
};
