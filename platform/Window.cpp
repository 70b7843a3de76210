#include "platform/Window.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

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

// Windows of other programs can vanish at any moment (the screen locker or the settings panel
// closes them). Xlib's default answer to a request on a vanished window ends the process, so
// errors about those windows, and about ours inside them, are ignored; any other error
// goes to the handler that was there before.
class ForeignWindowErrors {
public:
    static void Tolerate(unsigned long window)
    {
        if (!installed_) {
            previous_ = XSetErrorHandler(Handle);
            installed_ = true;
        }
        windows_.push_back(window);
    }

private:
    static int Handle(Display* display, XErrorEvent* event)
    {
        if (std::find(windows_.begin(), windows_.end(), event->resourceid) != windows_.end()) {
            return 0;
        }
        return previous_ ? previous_(display, event) : 0;
    }

    static inline XErrorHandler previous_ = nullptr;
    static inline bool installed_ = false;
    static inline std::vector<unsigned long> windows_;
};

// Our window inside `parent`: an X child window with the parent's visual covering its client
// area, made on a connection of our own that stays open as long as the window (X destroys a
// window when the connection that made it closes), then handed to SDL.
SDL_Window* CreateInsideParent(const WindowOptions& options, void*& connection, std::string* error)
{
    const auto fail = [error](const std::string& reason) {
        if (error) {
            *error = reason;
        }
        return nullptr;
    };
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return fail("a window of another program can only be used on an X display");
    }
    const ::Window parent = ::Window(options.parentWindow);
    ForeignWindowErrors::Tolerate(parent);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, parent, &attributes)) {
        XCloseDisplay(display);
        return fail("window " + std::to_string(options.parentWindow) + " does not exist");
    }
    XSetWindowAttributes set{};
    set.background_pixel = 0;
    set.border_pixel = 0;
    set.colormap = XCreateColormap(display, parent, attributes.visual, AllocNone);
    const ::Window child = XCreateWindow(display, parent, 0, 0, unsigned(std::max(1, attributes.width)),
                                         unsigned(std::max(1, attributes.height)), 0, attributes.depth, InputOutput,
                                         attributes.visual, CWBackPixel | CWBorderPixel | CWColormap, &set);
    ForeignWindowErrors::Tolerate(child);
    XStoreName(display, child, options.title.c_str());
    if (options.visible) {
        XMapWindow(display, child);
    }
    XSync(display, False);
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, options.opengl ? "1" : "0");
    SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<void*>(child));
    if (!window) {
        XCloseDisplay(display);
        return fail(std::string("the window could not be created: ") + SDL_GetError());
    }
    connection = display;
    return window;
}

Uint32 CreationFlags(const WindowOptions& options)
{
    Uint32 flags = options.opengl ? SDL_WINDOW_OPENGL : 0;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.alwaysOnTop) {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (options.borderless) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    return flags;
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error)
{
    if (!EnsureVideo(error)) {
        return nullptr;
    }
    // Context attributes are read when the window is made, so they go first.
    gpu::gl::RequestContextAttributes();
    if (options.parentWindow != 0) {
        void* connection = nullptr;
        SDL_Window* inside = CreateInsideParent(options, connection, error);
        return inside ? std::unique_ptr<Window>(new Window(inside, options.parentWindow, connection)) : nullptr;
    }
    Uint32 flags = CreationFlags(options);
    int display = options.display;
    if (display < 0 || display >= SDL_GetNumVideoDisplays()) {
        display = 0;
    }
    int position = int(SDL_WINDOWPOS_UNDEFINED_DISPLAY(display));
    if (options.fullscreenDesktop) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        position = int(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    const int x = options.positioned ? options.x : position;
    const int y = options.positioned ? options.y : position;
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), x, y, std::max(1, options.width), std::max(1, options.height), flags);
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
    if (connection_) {
        // Closing our connection takes the child window with it.
        XCloseDisplay(static_cast<Display*>(connection_));
    }
}

uint32_t Window::Id() const { return SDL_GetWindowID(Sdl(handle_)); }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(Sdl(handle_), title.c_str()); }

void Window::SetPosition(int x, int y) { SDL_SetWindowPosition(Sdl(handle_), x, y); }

void Window::SetSize(int width, int height)
{
    SDL_SetWindowSize(Sdl(handle_), std::max(1, width), std::max(1, height));
}

void Window::ClientSize(int& width, int& height) const { SDL_GetWindowSize(Sdl(handle_), &width, &height); }

void Window::Position(int& x, int& y) const { SDL_GetWindowPosition(Sdl(handle_), &x, &y); }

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

void Window::PaintPicture(const uint8_t* rgb, int width, int height)
{
    SDL_Surface* surface = SDL_GetWindowSurface(Sdl(handle_));
    if (!surface) {
        return;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (rgb && width > 0 && height > 0) {
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgb), width, height, 24,
                                                                  width * 3, SDL_PIXELFORMAT_RGB24);
        if (picture) {
            SDL_BlitSurface(picture, nullptr, surface, nullptr);
            SDL_FreeSurface(picture);
        }
    }
    SDL_UpdateWindowSurface(Sdl(handle_));
}

bool Window::ParentGone() const
{
    if (parent_ == 0) {
        return false;
    }
    XWindowAttributes attributes;
    return !XGetWindowAttributes(static_cast<Display*>(connection_), ::Window(parent_), &attributes);
}

bool ApplicationHasFocus() { return SDL_GetKeyboardFocus() != nullptr; }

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
