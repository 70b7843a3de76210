#pragma once
// A top-level desktop window that OpenGL can draw into. Hidden windows serve headless runs
// (SDL's offscreen video driver gives them a real GL context with no display).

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
    void Show();
    // Covers the window's display without changing the display's mode, or returns to a window.
    void SetFullscreenDesktop(bool fullscreen);
    void Hide();
    bool IsVisible() const;
    void SetCursorVisible(bool visible);

    // The underlying SDL_Window*, for the rest of the platform layer only.
    void* NativeHandle() const { return handle_; }

private:
    explicit Window(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;
};

// True when no desktop is reachable (SDL's offscreen or dummy driver, or no X display).
bool IsHeadlessVideo();

}  // namespace platform
