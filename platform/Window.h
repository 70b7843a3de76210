#pragma once
// A desktop window that OpenGL can draw into. Hidden windows serve headless runs (SDL's offscreen
// video driver gives them a real GL context with no display). A window can also live inside a
// window of another program (a screen locker's, a settings panel's preview area), given by its
// X window id, or be a plain window without OpenGL that only shows a picture or black.

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct WindowOptions {
    std::string title;
    int width = 800;
    int height = 600;
    bool visible = true;
    bool resizable = false;
    bool borderless = false;
    bool fullscreenDesktop = false;  // cover the display without changing its mode
    int display = 0;                 // display to appear on when fullscreenDesktop is set
    bool opengl = true;              // false: a plain window painted with PaintPicture
    bool alwaysOnTop = false;
    bool positioned = false;  // place the window's client area at (x, y) on the desktop
    int x = 0;
    int y = 0;
    // An X window of another program to live in as a child covering its client area (width
    // and height then come from it); 0 for a window of the desktop.
    uint64_t parentWindow = 0;
};

class Window {
public:
    // Returns null and fills `error` when the video system or the window cannot be created.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    uint32_t Id() const;
    void SetTitle(const std::string& title);
    void SetPosition(int x, int y);
    void SetSize(int width, int height);
    void ClientSize(int& width, int& height) const;
    void Position(int& x, int& y) const;
    void Show();
    // Covers the window's display without changing the display's mode, or returns to a window.
    void SetFullscreenDesktop(bool fullscreen);
    void Hide();
    bool IsVisible() const;
    void SetCursorVisible(bool visible);
    // Windows made without OpenGL: black, with an RGB picture (3 bytes a pixel, rows top first)
    // unscaled at the top left corner; a null picture leaves the window all black.
    void PaintPicture(const uint8_t* rgb, int width, int height);
    // True once the window given as parentWindow no longer exists (its program closed it).
    bool ParentGone() const;

    // The underlying SDL_Window*, for the rest of the platform layer only.
    void* NativeHandle() const { return handle_; }

private:
    explicit Window(void* handle, uint64_t parent = 0, void* connection = nullptr)
        : handle_(handle), parent_(parent), connection_(connection)
    {
    }
    void* handle_ = nullptr;
    uint64_t parent_ = 0;
    void* connection_ = nullptr;  // the X connection that made a window inside parent_
};

// True while one of the program's windows has the keyboard focus: losing it to another of its
// own windows is not the application losing the focus.
bool ApplicationHasFocus();

// True when no desktop is reachable (SDL's offscreen or dummy driver, or no X display).
bool IsHeadlessVideo();

}  // namespace platform
