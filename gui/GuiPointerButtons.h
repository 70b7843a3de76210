#pragma once
// The GUI's reading of the two mouse buttons, one frame at a time: which pointer call the frame
// brings (a left press, a double or triple click, a release, a right press or release). Every
// press that was delivered gets its release, however short the click: a widget that captured the
// pointer on a press would otherwise keep it, and the next click anywhere would reach it. A
// double click needs the second press within the double-click time and near the first.

#include <cstdint>

class GuiPointerButtons {
public:
    // As the desktop's default.
    static constexpr uint32_t kDoubleClickMilliseconds = 500;
    // How far (in normalised screen units, each way) the presses of one double click may lie apart.
    static constexpr float kDoubleClickReach = 0.01f;

    enum class Call { None, LeftDown, DoubleClick, TripleClick, LeftUp, RightDown, RightUp };

    // The frame's call from the buttons held now, the time and the pointer position.
    Call Advance(bool leftHeld, bool rightHeld, uint32_t now, float x, float y);

private:
    enum class State { Idle, LeftHeld, RightHeld };

    Call PressLeft(uint32_t now, float x, float y);

    State state_ = State::Idle;
    int clicks_ = 0;
    bool pressedBefore_ = false;
    uint32_t lastPress_ = 0;
    float pressX_ = 0.0f, pressY_ = 0.0f;
};
