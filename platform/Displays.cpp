/*
 * Lists every display SDL reports with its bounds, naming the current video driver as the adapter.
 */
#include "platform/Displays.h"

#include <SDL.h>

namespace platform {

std::vector<DisplayInfo> ListDisplays()
{
    std::vector<DisplayInfo> displays;
    // Starts the video subsystem only when it is not running; if it cannot start, the list is
    // empty.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return displays;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const int count = SDL_GetNumVideoDisplays();
    for (int index = 0; index < count; ++index) {
        SDL_Rect bounds;
        // A display whose bounds cannot be read is left out, so list positions can differ from
        // SDL's indices.
        if (SDL_GetDisplayBounds(index, &bounds) != 0) {
            continue;
        }
        DisplayInfo info;
        info.adapterName = driver ? driver : "";
        const char* name = SDL_GetDisplayName(index);
        info.name = name ? name : "";
        info.x = bounds.x;
        info.y = bounds.y;
        info.width = bounds.w;
        info.height = bounds.h;
        displays.push_back(info);
    }
    return displays;
}

}  // namespace platform
