#pragma once
// Where the desktop's keyboard and mouse events reach the system input source. The event pump
// hands over every SDL event it takes from the queue, before translating it into a message, so
// that input is seen the way DirectInput saw it: beside the messages, not through them.

#include <SDL.h>

namespace platform {

// Key transitions, typed text (and the clipboard's text on Ctrl+V), pointer movement, wheel and
// buttons go to the system source; focus loss releases everything held. Other events are ignored.
void FeedSdlInputEvent(const SDL_Event& event);

}  // namespace platform
