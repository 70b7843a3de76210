#pragma once
// The engine's keyboard and mouse, read once a frame from the input source in use and then asked
// by key code: the buffered keyboard for presses and typed characters, the keyboard state for
// held keys, and the mouse's movement since the previous frame.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/InputSource.h"

class CInput {
public:
    static constexpr int kEventBufferSize = 16;
    // Key() modes.
    static constexpr int kPressed = 1;  // went down during the last read
    static constexpr int kHeld = 2;     // is down now

    // Creates and acquires the keyboard and the mouse. On failure shows which step failed and
    // returns false; the devices created before it stay.
    bool Initialize(bool exclusiveMouse);
    void Release();

    void SetKeyboardAcquired(bool acquired);
    void SetMouseAcquired(bool acquired);

    // Once a frame: take the keyboard's buffered events and state, and the mouse's state.
    void ReadKeyboard();
    void ReadMouse();

    float MouseDeltaX() const;
    float MouseDeltaY() const;
    float MouseWheel() const;
    // 0 left, 1 right, 2 middle, 3 extra; kHeld: down now, kPressed: went down at the last read.
    bool MouseButton(int index, int mode = kHeld) const;

    bool Key(int keyCode, int mode) const;
    // The keys held at the moment `keyCode` first went down in the last read, or nothing when it
    // did not go down. A quick chord (Ctrl, Z and both releases) can fall inside one frame, so the
    // read's events are replayed over the state of the read before.
    std::optional<platform::KeyboardState> KeysHeldAtPress(int keyCode) const;
    // The character typed by the first event of the last read, or -1.
    int KeyChar() const;
    // Everything typed or pasted before the last read, as the keyboard layout made it: printable
    // ASCII only, at most platform::kMaxTextPerRead characters.
    const std::string& TypedText() const { return typedText_; }

    bool KeyboardExists() const { return keyboardExists_; }
    bool MouseExists() const { return mouseExists_; }
    int EventCount() const { return eventCount_; }
    const platform::KeyEvent& Event(int index) const { return events_[size_t(index)]; }

private:
    bool Fail(const char* step);
    bool ShiftHeld() const;

    platform::IInputSource* source_ = nullptr;
    platform::KeyboardState keyState_{};
    platform::KeyboardState previousKeyState_{};
    int eventCount_ = 0;
    std::array<platform::KeyEvent, kEventBufferSize> events_{};
    std::string typedText_;
    platform::MouseState mouse_{};
    platform::MouseState previousMouse_{};
    bool keyboardExists_ = false;
    bool mouseExists_ = false;
};

extern CInput g_Input;
