/*
 * The system clock starts SDL's timer on first read; Clock() gives the clock set by SetClock, or
 * one static system clock.
 */
#include "platform/Clock.h"

#include <SDL.h>

namespace platform {

namespace {
IClock* g_clockOverride = nullptr;
}

uint32_t SystemClock::Milliseconds()
{
    if (!SDL_WasInit(SDL_INIT_TIMER)) {
        SDL_InitSubSystem(SDL_INIT_TIMER);
    }
    return SDL_GetTicks();
}

IClock& Clock()
{
    static SystemClock systemClock;
    return g_clockOverride ? *g_clockOverride : systemClock;
}

void SetClock(IClock* clock) { g_clockOverride = clock; }

}  // namespace platform
