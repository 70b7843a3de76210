#pragma once
// The keyboard and the mouse as DirectInput presented them: devices that are created, set up and
// acquired step by step; a keyboard that buffers key transitions and reports a 256-byte state;
// a mouse that reports its movement summed since the previous read. The engine reads whichever
// source is in use; the system one is fed by the desktop's events (SdlInput.h), and tests put a
// ScriptedInputSource in its place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class InputDevice { Keyboard, Mouse };

enum class InputResult {
    Ok,
    BufferOverflow,  // the events read are good, but later ones found the buffer full and were lost
    InputLost,       // the device is not acquired (never was, was unacquired, or lost the focus)
    Failed,          // anything else: no such device, or its buffer was never sized
};

constexpr bool Succeeded(InputResult result)
{
    return result == InputResult::Ok || result == InputResult::BufferOverflow;
}

// The set-up steps, in the order the engine takes them. Any of them may fail.
enum class InputStep { Create, CreateDevice, SetCooperativeLevel, SetDataFormat, SetBufferSize, Acquire };

// One buffered key transition.
struct KeyEvent {
    uint8_t key = 0;  // DirectInput key code (KeyCodes.h)
    bool down = false;
    uint32_t timeMs = 0;
    uint32_t sequence = 0;  // rises by one per transition; a gap means events were lost
};

constexpr uint8_t kKeyHeld = 0x80;  // the bit set in state bytes while a key or button is down
constexpr int kWheelNotch = 120;    // wheel units per notch
constexpr int kMouseButtonCount = 4;

using KeyboardState = std::array<uint8_t, 256>;

struct MouseState {
    int32_t x = 0;                                     // movement since the previous read, in mickeys (pixels here)
    int32_t y = 0;                                     // positive downwards
    int32_t wheel = 0;                                 // positive away from the user
    std::array<uint8_t, kMouseButtonCount> buttons{};  // left, right, middle, extra
};

class IInputSource {
public:
    virtual ~IInputSource() = default;

    // ---- set-up and tear-down --------------------------------------------------------------
    virtual bool Create() = 0;
    virtual bool CreateDevice(InputDevice device) = 0;
    virtual bool SetCooperativeLevel(InputDevice device, bool exclusive) = 0;
    virtual bool SetDataFormat(InputDevice device) = 0;
    virtual bool SetBufferSize(InputDevice device, int events) = 0;
    virtual bool Acquire(InputDevice device) = 0;
    virtual void Unacquire(InputDevice device) = 0;
    virtual void ReleaseDevice(InputDevice device) = 0;
    virtual void Release() = 0;

    // ---- reading ---------------------------------------------------------------------------
    // Takes at most `count` buffered key events, oldest first; `count` becomes the number taken.
    virtual InputResult ReadKeyEvents(KeyEvent* events, int& count) = 0;
    virtual InputResult ReadKeyState(KeyboardState& state) = 0;
    // Movement and wheel summed since the previous read, and the buttons as they are now.
    virtual InputResult ReadMouse(MouseState& state) = 0;
    // Caps Lock toggled on, or its key held down.
    virtual bool CapsLock() const = 0;
    // Takes the characters typed and pasted since the previous read, oldest first.
    virtual InputResult ReadText(std::string& text) = 0;
};

// Typed text collected between two reads is cut here; a paste longer than this is cut too.
constexpr size_t kMaxTextPerRead = 256;

// DirectInput's device model over reported key and pointer changes. Key and button states
// follow the reports whether or not the device is acquired (they describe the hardware), but
// only an acquired device collects buffered events and movement, as with DirectInput.
class BufferedInputSource : public IInputSource {
public:
    bool Create() override;
    bool CreateDevice(InputDevice device) override;
    bool SetCooperativeLevel(InputDevice device, bool exclusive) override;
    bool SetDataFormat(InputDevice device) override;
    bool SetBufferSize(InputDevice device, int events) override;
    bool Acquire(InputDevice device) override;
    void Unacquire(InputDevice device) override;
    void ReleaseDevice(InputDevice device) override;
    void Release() override;
    InputResult ReadKeyEvents(KeyEvent* events, int& count) override;
    InputResult ReadKeyState(KeyboardState& state) override;
    InputResult ReadMouse(MouseState& state) override;
    bool CapsLock() const override;
    InputResult ReadText(std::string& text) override;

    // ---- what the desktop reports ----------------------------------------------------------
    // Code 0 (a key with no DirectInput code) is ignored.
    void KeyChanged(int keyCode, bool down, uint32_t timeMs = 0);
    void MouseMoved(int dx, int dy);
    void WheelTurned(int delta);  // wheel units (kWheelNotch a notch)
    void ButtonChanged(int button, bool down);
    void SetCapsLockToggled(bool on);
    // Characters the keyboard layout made of key presses (UTF-8). The engine's texts and font are
    // plain ASCII, so only printable ASCII is kept; anything else is dropped whole. Nothing is
    // typed while Ctrl or the left Alt is held: those are commands (AltGr, the right Alt, types).
    void TextTyped(std::string_view utf8);
    // Text from the clipboard, kept as typed text is (line breaks and tabs are dropped).
    void TextPasted(std::string_view utf8);
    // The program lost the keyboard focus: keys and buttons count as released (their releases
    // will go elsewhere) and both devices lose acquisition, as DirectInput's foreground devices do.
    void FocusLost();
    // The device stops being acquired without its user asking: reads report InputLost.
    void Lose(InputDevice device);

    bool Exists(InputDevice device) const { return Device(device).created; }
    bool IsAcquired(InputDevice device) const { return Device(device).acquired; }
    bool IsExclusive(InputDevice device) const { return Device(device).exclusive; }

private:
    struct DeviceState {
        bool created = false;
        bool acquired = false;
        bool exclusive = false;
    };
    DeviceState& Device(InputDevice device) { return device == InputDevice::Keyboard ? keyboard_ : mouse_; }
    const DeviceState& Device(InputDevice device) const { return device == InputDevice::Keyboard ? keyboard_ : mouse_; }
    void Flush(InputDevice device);
    void CollectText(std::string_view utf8);
    bool Held(int keyCode) const { return (keys_[size_t(keyCode)] & kKeyHeld) != 0; }

    bool created_ = false;
    DeviceState keyboard_;
    DeviceState mouse_;
    size_t bufferSize_ = 0;  // DirectInput's devices start unbuffered
    std::vector<KeyEvent> buffer_;
    std::string text_;
    bool overflowed_ = false;
    uint32_t nextSequence_ = 0;
    KeyboardState keys_{};
    MouseState mouseSum_{};
    // A click quicker than a frame would never be seen between two reads: a button pressed since
    // the last read reads as held once, and its release shows at the read after.
    std::array<bool, kMouseButtonCount> pressUnread_{};
    std::array<bool, kMouseButtonCount> releaseDeferred_{};
    bool capsToggled_ = false;
};

// A source for tests: reports come from the test (BufferedInputSource's KeyChanged and the
// rest), any set-up step can be made to fail, and set-up and tear-down calls are recorded.
class ScriptedInputSource : public BufferedInputSource {
public:
    // Makes `step` fail for `device`, or for every device when none is named, until cleared.
    void FailStep(InputStep step, std::optional<InputDevice> device = std::nullopt);
    void ClearFailures() { failures_.clear(); }
    // Each call as "Step device", e.g. "Acquire keyboard", "Release".
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

    bool Create() override;
    bool CreateDevice(InputDevice device) override;
    bool SetCooperativeLevel(InputDevice device, bool exclusive) override;
    bool SetDataFormat(InputDevice device) override;
    bool SetBufferSize(InputDevice device, int events) override;
    bool Acquire(InputDevice device) override;
    void Unacquire(InputDevice device) override;
    void ReleaseDevice(InputDevice device) override;
    void Release() override;

private:
    struct Failure {
        InputStep step;
        std::optional<InputDevice> device;
    };
    bool Allowed(InputStep step, std::optional<InputDevice> device, const char* name);

    std::vector<Failure> failures_;
    std::vector<std::string> calls_;
};

// The source fed by the desktop's keyboard and mouse events.
IInputSource& SystemInput();
// The source the engine reads: the system one unless a test set another.
IInputSource& InputSource();
void SetInputSource(IInputSource* source);  // null returns to the system source

// Synthetic desktop input for tests: each call builds the SDL event the desktop would queue and
// passes it to FeedSdlInputEvent, as the event pump does, so it reaches the system source. A
// simulated key carries the Ctrl, Shift and Alt keys simulated as held, and letters their US
// key symbols.
// `button` counts like MouseState::buttons (0 left, 1 right, 2 middle, 3 extra); 4 is the
// second extra button, which DirectInput's four-button mouse never reports.
void SimulateKey(int keyCode, bool down, bool repeat = false, bool capsLockOn = false);
void SimulateMouseMotion(int dx, int dy);
void SimulateMouseWheel(int notches, bool flipped = false);
void SimulateMouseButton(int button, bool down);
void SimulateFocusLoss();
// What the keyboard layout typed (UTF-8), as the desktop reports it after the key press.
void SimulateTextInput(const char* utf8);
// Puts text on the clipboard. The clipboard belongs to SDL's video, which this starts for the
// rest of the process when nothing has; false when that fails.
bool SimulateClipboardText(const char* text);

}  // namespace platform
