/*
 * Scroll bar geometry is worked out on demand. thumbLength is cached and set to -1 by every setter
 * that changes orientation, range, width or height, and ThumbLength recomputes it through Relayout
 * on its next use. Travel and ThumbOffset derive the thumb's place from that length and scrollPos,
 * and Draw uses both. A press steps the position at either arrow or starts a drag anywhere between
 * them. While dragging, OnPointerMove turns whole steps of pointer movement into position changes
 * until OnLeftUp releases the capture.
 */
#include "gui/GUI_ScrollBar.h"

#include <algorithm>

#include "gui/GuiWidgetLook.h"

namespace {

// Each table holds a skin element index for the horizontal bar at [kHorizontal] and for the
// vertical bar at [kVertical], and Draw indexes it by orientation.
constexpr int kTrack[2] = {12, 17};
constexpr int kThumb[2] = {13, 18};
constexpr int kThumbDragged[2] = {14, 19};
constexpr int kArrowBack[2] = {15, 20};
constexpr int kArrowOn[2] = {16, 21};

}  // namespace

bool GUI_ScrollBar::ApplySkin(GUI_Skin& skin)
{
    // The arrow's width comes from the horizontal back arrow and its height from the vertical one.
    // arrowSize starts as the width, which is right for mode 0, until SetMode chooses again.
    arrowWidth = GuiFirstPiece(skin, kArrowBack[kHorizontal]).width;
    arrowHeight = GuiFirstPiece(skin, kArrowBack[kVertical]).height;
    arrowSize = arrowWidth;
    // SetRange also puts the position back to 0 and marks the thumb length for recomputing.
    SetRange(100);
    dragging = false;
    return true;
}

void GUI_ScrollBar::SetMode(int32_t orientation)
{
    mode = orientation;
    // Any mode other than kHorizontal counts as vertical, so the arrow length along the bar
    // becomes the arrow height.
    arrowSize = IsVertical() ? arrowHeight : arrowWidth;
    thumbLength = -1.0f;
}

void GUI_ScrollBar::SetRange(int steps)
{
    // A negative range is stored as 0. This keeps the clamp in SetScrollPos valid and makes Travel
    // report no room.
    range = std::max(steps, 0);
    scrollPos = 0;
    thumbLength = -1.0f;
}

void GUI_ScrollBar::SetScrollPos(int position) { scrollPos = std::clamp(position, 0, range); }

void GUI_ScrollBar::SetWidth(float w)
{
    width = w;
    thumbLength = -1.0f;
}

void GUI_ScrollBar::SetHeight(float h)
{
    height = h;
    thumbLength = -1.0f;
}

void GUI_ScrollBar::Relayout()
{
    // Each step takes one virtual pixel off the thumb, so the thumb length is the bar length less
    // both arrows and range pixels. The floor kMinThumb is measured against the virtual width in
    // both orientations.
    const float perStep = IsVertical() ? 1.0f / kGuiVirtualHeight : 1.0f / kGuiVirtualWidth;
    thumbLength = std::max(Length() - 2.0f * arrowSize - float(range) * perStep, kMinThumb);
}

float GUI_ScrollBar::ThumbLength()
{
    // A negative value means stale, so the first caller after a change pays for the recomputation.
    if (thumbLength < 0.0f) {
        Relayout();
    }
    return thumbLength;
}

float GUI_ScrollBar::Travel()
{
    const float travel = Length() - 2.0f * arrowSize - ThumbLength();
    // A range of 0 gives no travel, so ThumbOffset and OnPointerMove never divide by it. A thumb
    // held at kMinThumb on a short bar can leave negative travel, which also becomes 0.
    return range > 0 && travel > 0.0f ? travel : 0.0f;
}

float GUI_ScrollBar::ThumbOffset()
{
    const float travel = Travel();
    // Example: arrowSize 0.02, travel 0.3, scrollPos 25 of range 100 gives 0.02 + 0.075 = 0.095
    // from the bar's start.
    return arrowSize + (travel > 0.0f ? travel * float(scrollPos) / float(range) : 0.0f);
}

void GUI_ScrollBar::OnLeftDown(float px, float py)
{
    if (!IsEnabled()) {
        return;
    }
    float ax = 0.0f, ay = 0.0f;
    GetAbsolutePosition(ax, ay);
    // The press position is measured from the bar's own start along its length.
    const float along = IsVertical() ? py - ay : px - ax;
    // Both arrow steps go through SetScrollPos, so they stop at 0 and at range. Pressing the track
    // off the thumb starts a drag and does not jump the position.
    if (along < arrowSize) {
        SetScrollPos(scrollPos - 1);
    } else if (along > Length() - arrowSize) {
        SetScrollPos(scrollPos + 1);
    } else {
        dragStart = IsVertical() ? py : px;
        dragging = true;
        Report(8);
        SetCapture(this);
    }
}

void GUI_ScrollBar::OnPointerMove(float px, float py)
{
    if (!IsEnabled() || !dragging) {
        return;
    }
    const float pointer = IsVertical() ? py : px;
    const float travel = Travel();
    if (travel > 0.0f) {
        // Example: travel 0.3 over range 100 gives steps of 0.003. A move of 0.007 gives 2 steps,
        // and dragStart advances by 0.006. int() truncates toward zero, so moves in both
        // directions need a whole step.
        const float stepLength = travel / float(range);
        const int steps = int((pointer - dragStart) / stepLength);
        SetScrollPos(scrollPos + steps);
        // What is left of the movement below a whole step counts towards the next move, so a
        // slow drag still moves the thumb.
        dragStart += float(steps) * stepLength;
    }
    // Every move during a drag reports, even one that changes no step.
    Report(8);
}

void GUI_ScrollBar::OnLeftUp(float, float)
{
    // Also when disabled meanwhile: the press that grabbed the pointer must let it go.
    dragging = false;
    ReleaseCapture(this);
}

void GUI_ScrollBar::Draw(GUI_Skin& skin)
{
    const TGuiRect bar = GuiScreenRect(*this);
    const TGuiRect clip = GetClipRect(false);
    // o picks the column of the element tables.
    const int o = IsVertical() ? kVertical : kHorizontal;
    const D3DCOLOR white = GuiColour(kGuiWhite, alpha);
    TGuiRect backArrow = bar, onArrow = bar, thumb = bar;
    if (IsVertical()) {
        backArrow.height = onArrow.height = arrowSize;
        // The forward arrow sits at the far end. The thumb starts ThumbOffset from the bar's
        // start.
        onArrow.y = bar.y + height - arrowSize;
        thumb.y = bar.y + ThumbOffset();
        thumb.height = ThumbLength();
    } else {
        backArrow.width = onArrow.width = arrowSize;
        onArrow.x = bar.x + width - arrowSize;
        thumb.x = bar.x + ThumbOffset();
        thumb.width = ThumbLength();
    }
    // Elements go into the batch in this order: track, both arrows, then the thumb, which takes
    // its dragged look while dragging.
    skin.DrawElement(kTrack[o], clip, bar, white, depth);
    skin.DrawElement(kArrowBack[o], clip, backArrow, white, depth);
    skin.DrawElement(kArrowOn[o], clip, onArrow, white, depth);
    skin.DrawElement(dragging ? kThumbDragged[o] : kThumb[o], clip, thumb, white, depth);
}
