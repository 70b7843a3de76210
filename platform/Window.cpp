#include "platform/Window.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "platform/gpu/GlContext.h"

namespace platform {

namespace {

SDL_Window* Sdl(void* handle) { return static_cast<SDL_Window*>(handle); }

// Video, events and timers start with the first window; whatever started them earlier stays.
bool EnsureVideo(std::string* error)
{
    const Uint32 wanted = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
    Uint32 missing = wanted & ~SDL_WasInit(wanted);
    if (missing != 0 && SDL_InitSubSystem(missing) != 0) {
        if (error) {
            *error = std::string("the video system could not start: ") + SDL_GetError();
        }
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error)
{
    if (!EnsureVideo(error)) {
        return nullptr;
    }
    // Context attributes are read when the window is made, so they go first.
    gpu::gl::RequestContextAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (options.borderless) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    int display = options.display;
    if (display < 0 || display >= SDL_GetNumVideoDisplays()) {
        display = 0;
    }
    int position = int(SDL_WINDOWPOS_UNDEFINED_DISPLAY(display));
    if (options.fullscreenDesktop) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        position = int(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), position, position, std::max(1, options.width),
                                          std::max(1, options.height), flags);
    if (!window) {
        if (error) {
            *error = std::string("the window could not be created: ") + SDL_GetError();
        }
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(window));
}

Window::~Window()
{
    if (handle_) {
        SDL_DestroyWindow(Sdl(handle_));
    }
}

uint32_t Window::Id() const { return SDL_GetWindowID(Sdl(handle_)); }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(Sdl(handle_), title.c_str()); }

void Window::SetPosition(int x, int y) { SDL_SetWindowPosition(Sdl(handle_), x, y); }

void Window::SetSize(int width, int height) { SDL_SetWindowSize(Sdl(handle_), std::max(1, width), std::max(1, height)); }

void Window::ClientSize(int& width, int& height) const { SDL_GetWindowSize(Sdl(handle_), &width, &height); }

void Window::Show() { SDL_ShowWindow(Sdl(handle_)); }

void Window::Hide() { SDL_HideWindow(Sdl(handle_)); }

void Window::SetFullscreenDesktop(bool fullscreen)
{
    SDL_Window* window = Sdl(handle_);
    if (fullscreen) {
        // Without a window manager the fullscreen request changes nothing, so the window is
        // also made to cover its display by hand.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) == 0) {
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
        }
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowBordered(window, SDL_TRUE);
    }
}

bool Window::IsVisible() const
{
    Uint32 flags = SDL_GetWindowFlags(Sdl(handle_));
    return (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_HIDDEN) == 0;
}

void Window::SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

bool IsHeadlessVideo()
{
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!driver) {
        driver = std::getenv("SDL_VIDEODRIVER");
    }
    if (driver && *driver) {
        if (strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0) {
            return true;
        }
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            return false;  // a real driver is running
        }
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(display && *display) && !(wayland && *wayland);
}

}  // namespace platform
