/*
 * Tracks one held button at a time: from Idle a left press wins over a right one, and the other
 * button is ignored until the held one is released. Left presses go through PressLeft, which
 * counts them towards a double or triple click.
 */
#include "gui/GuiPointerButtons.h"

#include <cmath>

GuiPointerButtons::Call GuiPointerButtons::Advance(bool leftHeld, bool rightHeld, uint32_t now, float x, float y)
{
    switch (state_) {
    case State::Idle:
        if (leftHeld) {
            state_ = State::LeftHeld;
            return PressLeft(now, x, y);
        }
        if (rightHeld) {
            state_ = State::RightHeld;
            return Call::RightDown;
        }
        return Call::None;
    case State::LeftHeld:
        if (leftHeld) {
            return Call::None;
        }
        state_ = State::Idle;
        return Call::LeftUp;
    case State::RightHeld:
        if (rightHeld) {
            return Call::None;
        }
        state_ = State::Idle;
        return Call::RightUp;
    }
    return Call::None;
}

GuiPointerButtons::Call GuiPointerButtons::PressLeft(uint32_t now, float x, float y)
{
    // Unsigned: the tick counter may wrap between the presses.
    const bool soon = pressedBefore_ && now - lastPress_ <= kDoubleClickMilliseconds;
    const bool near = std::fabs(x - pressX_) <= kDoubleClickReach && std::fabs(y - pressY_) <= kDoubleClickReach;
    // The count runs 1, 2, 3 and a fourth quick press starts over as a plain LeftDown; the
    // position is stored only when a run starts, so every press is measured against the first.
    if (soon && near && clicks_ < 3) {
        ++clicks_;
    } else {
        clicks_ = 1;
        pressX_ = x;
        pressY_ = y;
    }
    pressedBefore_ = true;
    lastPress_ = now;
    return clicks_ == 2 ? Call::DoubleClick : clicks_ == 3 ? Call::TripleClick : Call::LeftDown;
}
