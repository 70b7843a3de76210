/*
 * Each pump call pulls SDL events, feeds every one to the input source and translates it; events
 * with no message are dropped and the wait goes on. Two SDL user event types, registered on first
 * use, carry the quit message and timer ticks, which timer callbacks post from SDL's thread.
 * Termination signals reach SDL's own handler through a wrapper that first records the signal.
 */
#include "platform/EventPump.h"

#include <SDL.h>

#include <csignal>

#include "platform/KeyCodes.h"
#include "platform/SdlInput.h"

namespace platform {

namespace {

// Our own messages travel as SDL user events: the quit message and timer ticks.
struct CustomEvents {
    Uint32 quit = 0;
    Uint32 timer = 0;
};

const CustomEvents& Custom()
{
    // Registered once; if SDL has no types left both stay 0, and Translate then never matches
    // them.
    static const CustomEvents events = [] {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        CustomEvents e;
        Uint32 first = SDL_RegisterEvents(2);
        if (first != Uint32(-1)) {
            e.quit = first;
            e.timer = first + 1;
        }
        return e;
    }();
    return events;
}

bool TranslateWindowEvent(const SDL_WindowEvent& in, Event& out)
{
    out.windowId = in.windowID;
    switch (in.event) {
    case SDL_WINDOWEVENT_SHOWN:
    // Being shown counts as activation, as gaining focus does.
    case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = EventType::Activated; return true;
    case SDL_WINDOWEVENT_FOCUS_LOST: out.type = EventType::Deactivated; return true;
    case SDL_WINDOWEVENT_CLOSE: out.type = EventType::CloseRequested; return true;
    case SDL_WINDOWEVENT_EXPOSED: out.type = EventType::Paint; return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        out.type = EventType::Resized;
        out.x = in.data1;
        out.y = in.data2;
        return true;
    default: return false;
    }
}

int ButtonIndex(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // X1, X2 and any other button all become 3.
    default: return 3;
    }
}

// Returns false for SDL events the application has no message for.
bool Translate(const SDL_Event& in, Event& out)
{
    // Cleared so fields from the previous event do not carry over.
    out = Event{};
    const CustomEvents& custom = Custom();
    if (custom.quit != 0 && in.type == custom.quit) {
        out.type = EventType::Quit;
        out.exitCode = in.user.code;
        return true;
    }
    if (custom.timer != 0 && in.type == custom.timer) {
        out.type = EventType::Timer;
        out.timerId = in.user.code;
        // The window id was packed into data1 by TimerCallback.
        out.windowId = Uint32(reinterpret_cast<uintptr_t>(in.user.data1));
        return true;
    }
    switch (in.type) {
    case SDL_QUIT:
        // A termination signal or the session ending: close like the user closing the window.
        out.type = EventType::CloseRequested;
        return true;
    case SDL_WINDOWEVENT: return TranslateWindowEvent(in.window, out);
    case SDL_MOUSEMOTION:
        out.type = EventType::MouseMove;
        out.windowId = in.motion.windowID;
        out.x = in.motion.x;
        out.y = in.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.type = in.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseButtonDown : EventType::MouseButtonUp;
        out.windowId = in.button.windowID;
        out.button = ButtonIndex(in.button.button);
        out.x = in.button.x;
        out.y = in.button.y;
        return true;
    case SDL_MOUSEWHEEL:
        out.type = EventType::MouseWheel;
        out.windowId = in.wheel.windowID;
        // Natural scrolling flips SDL's sign; DirectInput reports the physical direction.
        out.y = in.wheel.y * 120 * (in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.type = in.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        out.windowId = in.key.windowID;
        out.key = DikFromScancode(in.key.keysym.scancode);
        return true;
    default: return false;
    }
}

bool TakeTranslated(const SDL_Event& sdlEvent, Event& event)
{
    // Input is fed before translation, so events that produce no message still reach the input
    // source.
    FeedSdlInputEvent(sdlEvent);
    return Translate(sdlEvent, event);
}

Uint32 TimerCallback(Uint32 interval, void* param)
{
    // Runs on SDL's timer thread: only post a message, the main thread does the work.
    auto packed = reinterpret_cast<uintptr_t>(param);
    SDL_Event e{};
    e.type = Custom().timer;
    // Unpacks StartTimer's parameter: window 3 and timer 7 arrive as 0x30007, giving code 7 and
    // data1 3.
    e.user.code = int(packed & 0xFFFF);
    e.user.data1 = reinterpret_cast<void*>(packed >> 16);
    SDL_PushEvent(&e);
    // Returning the interval keeps the timer running at the same period.
    return interval;
}

}  // namespace

bool PollEvent(Event& event)
{
    // Registers the custom types before any event is translated.
    Custom();
    SDL_Event sdlEvent;
    while (SDL_PollEvent(&sdlEvent)) {
        if (TakeTranslated(sdlEvent, event)) {
            return true;
        }
    }
    return false;
}

bool WaitEvent(Event& event)
{
    Custom();
    SDL_Event sdlEvent;
    while (SDL_WaitEvent(&sdlEvent)) {
        if (TakeTranslated(sdlEvent, event)) {
            return true;
        }
    }
    return false;
}

bool WaitEventTimeout(Event& event, int milliseconds)
{
    Custom();
    // Unsigned arithmetic keeps the deadline right across the tick counter's wrap; the remaining
    // time is worked out again after each dropped event, so those do not extend the wait.
    const Uint32 deadline = SDL_GetTicks() + Uint32(milliseconds);
    SDL_Event sdlEvent;
    for (;;) {
        int left = int(deadline - SDL_GetTicks());
        if (left < 0 || !SDL_WaitEventTimeout(&sdlEvent, left)) {
            return false;
        }
        if (TakeTranslated(sdlEvent, event)) {
            return true;
        }
    }
}

void PostQuit(int exitCode)
{
    SDL_Event e{};
    e.type = Custom().quit;
    e.user.code = exitCode;
    SDL_PushEvent(&e);
}

int StartTimer(uint32_t windowId, int timerId, uint32_t periodMs)
{
    Custom();
    SDL_InitSubSystem(SDL_INIT_TIMER);
    auto packed = (uintptr_t(windowId) << 16) | uintptr_t(timerId & 0xFFFF);
    // SDL's timer id, 0 when no timer was added, which StopTimer ignores.
    return SDL_AddTimer(periodMs, TimerCallback, reinterpret_cast<void*>(packed));
}

void StopTimer(int token)
{
    if (token != 0) {
        SDL_RemoveTimer(token);
    }
}

namespace {

volatile std::sig_atomic_t g_terminationSignal = 0;
struct sigaction g_sdlHandlers[2];

// Slot 0 for SIGINT, 1 for SIGTERM.
int SignalSlot(int signal) { return signal == SIGINT ? 0 : 1; }

// Notes the signal, then lets SDL's own handler turn it into SDL_QUIT.
void NoteTermination(int signal)
{
    // Writing a volatile sig_atomic_t is what a handler may do; TerminationRequested reads it.
    g_terminationSignal = signal;
    const struct sigaction& sdl = g_sdlHandlers[SignalSlot(signal)];
    if (sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN) {
        sdl.sa_handler(signal);
    }
}

void WrapSdlHandler(int signal)
{
    struct sigaction current = {};
    // A handler installed with SA_SIGINFO keeps its function in sa_sigaction, not sa_handler, so
    // it is left alone.
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN || current.sa_handler == SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0) {
        return;  // ignored by the parent, or not SDL's: left as it is
    }
    g_sdlHandlers[SignalSlot(signal)] = current;
    // The copy keeps SDL's flags and blocked signals and changes only the function.
    struct sigaction noting = current;
    noting.sa_handler = NoteTermination;
    sigaction(signal, &noting, nullptr);
}

}  // namespace

void InstallTerminationHandlers()
{
    // SDL's event loop turns SIGINT and SIGTERM into SDL_QUIT, which arrives here as a close request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    Custom();
    WrapSdlHandler(SIGINT);
    WrapSdlHandler(SIGTERM);
}

bool TerminationRequested() { return g_terminationSignal != 0; }

}  // namespace platform
