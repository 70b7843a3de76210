#pragma once
// The application's message queue: desktop events translated into the few messages the
// application framework handles. Keyboard and mouse input also feed the system input source
// (InputSource.h) as a side effect of pumping, as DirectInput saw them independently of messages.

#include <cstdint>

namespace platform {

enum class EventType {
    None,
    Activated,       // the window was shown or gained focus
    Deactivated,     // the window lost focus
    CloseRequested,  // the user asked the window to close
    Quit,            // the quit message posted by PostQuit, or a termination signal
    Paint,           // the window needs repainting
    MouseMove,       // x, y: pointer position in window pixels
    Resized,         // x, y: new client size
    Timer,           // timerId: a timer started with StartTimer fired
    KeyDown,         // key: DirectInput key code
    KeyUp,
    MouseButtonDown,  // button: 0 left, 1 right, 2 middle, 3 extra
    MouseButtonUp,
    MouseWheel,  // y: wheel delta in DirectInput units (120 a notch)
};

struct Event {
    EventType type = EventType::None;
    uint32_t windowId = 0;
    int x = 0;
    int y = 0;
    int key = 0;
    int button = 0;
    int timerId = 0;
    int exitCode = 0;  // Quit only
};

// Takes the next event without waiting; false when the queue is empty.
bool PollEvent(Event& event);
// Waits for the next event; false only when the event system failed.
bool WaitEvent(Event& event);
// Waits at most `milliseconds`; false when nothing arrived in time.
bool WaitEventTimeout(Event& event, int milliseconds);
// Posts the quit message with an exit code, delivered after the events already queued.
void PostQuit(int exitCode);

// Starts a periodic timer that posts Timer events carrying `timerId`; returns a token for StopTimer.
int StartTimer(uint32_t windowId, int timerId, uint32_t periodMs);
void StopTimer(int token);

// SIGINT and SIGTERM post the quit message (exit code 0) so that every program closes in order.
// Closing the last window no longer posts it as well: a program that asks before it closes
// would otherwise be asked twice, and only a signal arrives as that close request.
void InstallTerminationHandlers();
// True once SIGINT or SIGTERM has arrived: the close request that follows comes from a signal,
// with nobody at the screen to answer a question.
bool TerminationRequested();

}  // namespace platform
