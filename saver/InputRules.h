#pragma once
// How the running saver answers what happens to its windows: which events end it, which are
// ignored. Kept apart from the window code so that every rule is tested without a display.

#include "saver/SaverCommandLine.h"

enum class SaverEvent {
    Close,       // a window was closed or destroyed
    Terminate,   // SIGTERM / SIGINT (the screen locker ends a hosted saver this way)
    FocusLost,   // the application lost the input focus
    KeyDown,     // any key but the space bar
    SpaceDown,   // the space bar
    ButtonDown,  // left, right or middle mouse button
    MouseMove,
};

enum class SaverAction {
    None,  // ignore the event
    Stop,  // Stop(): gamma back, resources released, loop ends
};

class CInputRules {
public:
    // Mouse-move events tolerated before one ends the saver.
    static constexpr int kMouseMoveAllowance = 65;

    CInputRules(SaverMode mode, bool hosted, bool exitOnMouseMove)
        : mode_(mode), hosted_(hosted), exitOnMouseMove_(exitOnMouseMove)
    {
    }

    SaverAction Decide(SaverEvent event);
    int MouseMovesLeft() const { return mouseMoveCountdown_; }

private:
    SaverMode mode_;
    bool hosted_;
    bool exitOnMouseMove_;
    int mouseMoveCountdown_ = kMouseMoveAllowance;
};
