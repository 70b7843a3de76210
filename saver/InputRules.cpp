#include "saver/InputRules.h"

SaverAction CInputRules::Decide(SaverEvent event)
{
    // Closing always ends the run, through Stop, so the gamma ramp is restored on that way
    // out too.
    if (event == SaverEvent::Close || event == SaverEvent::Terminate) {
        return SaverAction::Stop;
    }
    // A hosted saver never has the focus or the input; the screen locker decides when it ends.
    if (hosted_) {
        return SaverAction::None;
    }
    const bool test = mode_ == SaverMode::Test;
    switch (event) {
    case SaverEvent::SpaceDown: return SaverAction::Stop;
    case SaverEvent::KeyDown:
    case SaverEvent::ButtonDown:
    case SaverEvent::FocusLost: return test ? SaverAction::None : SaverAction::Stop;
    case SaverEvent::MouseMove:
        if (mode_ == SaverMode::Preview || !exitOnMouseMove_) {
            return SaverAction::None;
        }
        --mouseMoveCountdown_;
        return mouseMoveCountdown_ < 0 ? SaverAction::Stop : SaverAction::None;
    default: return SaverAction::None;
    }
}
