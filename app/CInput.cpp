/*
 * Owns the engine's single input object. Initialize creates the keyboard and then the mouse on the
 * platform input source, and any failing step shows a message box and stops. Each frame,
 * ReadKeyboard takes up to 16 buffered key events, the typed text and the key state, keeping the
 * previous state. ReadMouse keeps the current and previous mouse states. Presses are found by
 * scanning the events for keys or by comparing the two mouse states. KeysHeldAtPress replays the
 * events, and KeyChar maps the first event through a fixed table using Shift and Caps Lock.
 */
#include "app/CInput.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "platform/KeyCodes.h"
#include "platform/UiServices.h"

CInput g_Input;

namespace {

using platform::InputDevice;
using platform::InputResult;

// One row per key: the character without Shift and the character with it.
struct KeyCharEntry {
    uint8_t key;
    char normal;
    char shifted;
};

// Searched in order. The shifted digits follow a UK keyboard (Shift+2 is a double quote).
constexpr KeyCharEntry kKeyChars[] = {
    // Numeric pad: Shift and Caps Lock change nothing.
    {DIK_NUMPAD0, '0', '0'},
    {DIK_NUMPAD1, '1', '1'},
    {DIK_NUMPAD2, '2', '2'},
    {DIK_NUMPAD3, '3', '3'},
    {DIK_NUMPAD4, '4', '4'},
    {DIK_NUMPAD5, '5', '5'},
    {DIK_NUMPAD6, '6', '6'},
    {DIK_NUMPAD7, '7', '7'},
    {DIK_NUMPAD8, '8', '8'},
    {DIK_NUMPAD9, '9', '9'},
    {DIK_SUBTRACT, '-', '-'},
    {DIK_ADD, '+', '+'},
    {DIK_MULTIPLY, '*', '*'},
    {DIK_DIVIDE, '/', '/'},
    {DIK_DECIMAL, '.', '.'},
    // Main row.
    {DIK_0, '0', ')'},
    {DIK_1, '1', '!'},
    {DIK_2, '2', '"'},
    {DIK_3, '3', '#'},
    {DIK_4, '4', '$'},
    {DIK_5, '5', '%'},
    {DIK_6, '6', '^'},
    {DIK_7, '7', '&'},
    {DIK_8, '8', '*'},
    {DIK_9, '9', '('},
    {DIK_MINUS, '-', '_'},
    {DIK_EQUALS, '=', '+'},
    // Letters.
    {DIK_Q, 'q', 'Q'},
    {DIK_W, 'w', 'W'},
    {DIK_E, 'e', 'E'},
    {DIK_R, 'r', 'R'},
    {DIK_T, 't', 'T'},
    {DIK_Y, 'y', 'Y'},
    {DIK_U, 'u', 'U'},
    {DIK_I, 'i', 'I'},
    {DIK_O, 'o', 'O'},
    {DIK_P, 'p', 'P'},
    {DIK_A, 'a', 'A'},
    {DIK_S, 's', 'S'},
    {DIK_D, 'd', 'D'},
    {DIK_F, 'f', 'F'},
    {DIK_G, 'g', 'G'},
    {DIK_H, 'h', 'H'},
    {DIK_J, 'j', 'J'},
    {DIK_K, 'k', 'K'},
    {DIK_L, 'l', 'L'},
    {DIK_Z, 'z', 'Z'},
    {DIK_X, 'x', 'X'},
    {DIK_C, 'c', 'C'},
    {DIK_V, 'v', 'V'},
    {DIK_B, 'b', 'B'},
    {DIK_N, 'n', 'N'},
    {DIK_M, 'm', 'M'},
    // Punctuation.
    {DIK_SEMICOLON, ';', ':'},
    {DIK_APOSTROPHE, '\'', '"'},
    {DIK_BACKSLASH, '\\', '|'},
    {DIK_SLASH, '/', '?'},
    {DIK_SPACE, ' ', ' '},
    {DIK_LBRACKET, '[', '{'},
    {DIK_RBRACKET, ']', '}'},
    {DIK_COMMA, ',', '<'},
    {DIK_PERIOD, '.', '>'},
    {DIK_GRAVE, '`', '~'},
};
// Pins the table's size; adding or removing a row must change this count too.
static_assert(std::size(kKeyChars) == 63);

// A row is a letter by its unshifted character, so only letter rows are affected by Caps Lock.
bool IsLetter(const KeyCharEntry& entry) { return entry.normal >= 'a' && entry.normal <= 'z'; }

}  // namespace

// Always returns false, so each step in Initialize can fail with a single return.
bool CInput::Fail(const char* step)
{
    platform::UiServices().MessageBox("DirectInput Error", step, platform::MessageBoxIcon::None);
    return false;
}

bool CInput::Initialize(bool exclusiveMouse)
{
    platform::IInputSource& source = platform::InputSource();
    if (!source.Create()) {
        return Fail("DirectInput Create error");
    }
    // Stored only after Create succeeds, so Release does nothing when creation failed. A set
    // exists flag always implies a non-null source.
    source_ = &source;

    if (!source.CreateDevice(InputDevice::Keyboard)) {
        return Fail("CreateDevice error");
    }
    // Set right after the device is created, so Release unacquires and releases it even when a
    // later setup step fails.
    keyboardExists_ = true;
    // The keyboard is never exclusive; only the mouse's exclusivity comes from the caller.
    if (!source.SetCooperativeLevel(InputDevice::Keyboard, false)) {
        return Fail("SetCooperativeLevel error");
    }
    if (!source.SetDataFormat(InputDevice::Keyboard)) {
        return Fail("SetDataFormat Error");
    }
    // The buffer holds kEventBufferSize events, matching events_, so one read can never deliver
    // more than the array holds.
    if (!source.SetBufferSize(InputDevice::Keyboard, kEventBufferSize)) {
        return Fail("SetBufferSize Error");
    }
    // Acquiring fails while another window has the focus; the first read acquires again.
    source.Acquire(InputDevice::Keyboard);

    if (!source.CreateDevice(InputDevice::Mouse)) {
        return Fail("CreateDevice error");
    }
    mouseExists_ = true;
    if (!source.SetCooperativeLevel(InputDevice::Mouse, exclusiveMouse)) {
        return Fail("SetCooperativeLevel error");
    }
    if (!source.SetDataFormat(InputDevice::Mouse)) {
        return Fail("SetDataFormat Error");
    }
    source.Acquire(InputDevice::Mouse);
    return true;
}

void CInput::Release()
{
    if (!source_) {
        return;
    }
    // Each device is unacquired before it is released, and both devices are released before the
    // source itself.
    if (keyboardExists_) {
        source_->Unacquire(InputDevice::Keyboard);
        source_->ReleaseDevice(InputDevice::Keyboard);
        keyboardExists_ = false;
    }
    if (mouseExists_) {
        source_->Unacquire(InputDevice::Mouse);
        source_->ReleaseDevice(InputDevice::Mouse);
        mouseExists_ = false;
    }
    source_->Release();
    source_ = nullptr;
    // Clears the events and text so that no press or typed text outlives the devices. The exists
    // flags, now false, make the queries answer nothing.
    eventCount_ = 0;
    typedText_.clear();
}

void CInput::SetKeyboardAcquired(bool acquired)
{
    if (!keyboardExists_) {
        return;
    }
    if (acquired) {
        source_->Acquire(InputDevice::Keyboard);
    } else {
        source_->Unacquire(InputDevice::Keyboard);
    }
}

void CInput::SetMouseAcquired(bool acquired)
{
    if (!mouseExists_) {
        return;
    }
    if (acquired) {
        source_->Acquire(InputDevice::Mouse);
    } else {
        source_->Unacquire(InputDevice::Mouse);
    }
}

void CInput::ReadKeyboard()
{
    if (!keyboardExists_) {
        return;
    }
    // Count goes in as the buffer's capacity and comes back as the number read. It is reset before
    // the retry because the first read may have changed it.
    int count = kEventBufferSize;
    InputResult result = source_->ReadKeyEvents(events_.data(), count);
    // A lost keyboard is acquired again and read once more within the same frame. A second loss
    // just yields no events.
    if (result == InputResult::InputLost) {
        source_->Acquire(InputDevice::Keyboard);
        count = kEventBufferSize;
        result = source_->ReadKeyEvents(events_.data(), count);
    }
    // An overflow still delivers the events that fitted.
    eventCount_ = platform::Succeeded(result) ? count : 0;

    // The text was lost with the events when the keyboard was.
    if (!platform::Succeeded(source_->ReadText(typedText_))) {
        typedText_.clear();
    }

    // Read aside so that a failed read leaves last frame's state in place.
    platform::KeyboardState state{};
    result = source_->ReadKeyState(state);
    if (result == InputResult::InputLost) {
        source_->Acquire(InputDevice::Keyboard);
        result = source_->ReadKeyState(state);
    }
    if (platform::Succeeded(result)) {
        // The previous state takes the old current state only on success, so a failed read leaves
        // both states as they were.
        previousKeyState_ = keyState_;
        keyState_ = state;
    }
}

void CInput::ReadMouse()
{
    if (!mouseExists_) {
        return;
    }
    platform::MouseState state;
    InputResult result = source_->ReadMouse(state);
    if (result == InputResult::InputLost) {
        source_->Acquire(InputDevice::Mouse);
        result = source_->ReadMouse(state);
    }
    // Same rule as for the keyboard: a failed read keeps both the current and previous mouse
    // states.
    if (platform::Succeeded(result)) {
        previousMouse_ = mouse_;
        mouse_ = state;
    }
}

// Zero when there is no mouse. Otherwise this is the relative movement reported by the last
// successful read.
float CInput::MouseDeltaX() const { return mouseExists_ ? float(mouse_.x) : 0.0f; }

float CInput::MouseDeltaY() const { return mouseExists_ ? float(mouse_.y) : 0.0f; }

float CInput::MouseWheel() const { return mouseExists_ ? float(mouse_.wheel) : 0.0f; }

bool CInput::MouseButton(int index, int mode) const
{
    if (!mouseExists_ || index < 0 || index >= platform::kMouseButtonCount) {
        return false;
    }
    const bool down = mouse_.buttons[size_t(index)] != 0;
    // Example: the button is down now and was up at the read before, so kPressed is true. Held
    // down over two reads, kPressed is false while held is true. Any mode other than kPressed
    // means held.
    return mode == kPressed ? down && previousMouse_.buttons[size_t(index)] == 0 : down;
}

bool CInput::Key(int keyCode, int mode) const
{
    if (!keyboardExists_) {
        return false;
    }
    switch (mode) {
    case kPressed:
        // A press is any down event for the key among the last read's events, wherever it falls.
        // Unlike the held check, the code needs no range check because it is only compared.
        for (int i = 0; i < eventCount_; ++i) {
            if (events_[size_t(i)].down && events_[size_t(i)].key == keyCode) {
                return true;
            }
        }
        return false;
    case kHeld:
        // Only the held check indexes the state, so only it checks the key code's range. Unknown
        // modes give false rather than held, unlike MouseButton.
        if (keyCode < 0 || keyCode >= platform::kKeyCodeCount) {
            return false;
        }
        return (keyState_[size_t(keyCode)] & platform::kKeyHeld) != 0;
    default: return false;
    }
}

std::optional<platform::KeyboardState> CInput::KeysHeldAtPress(int keyCode) const
{
    if (!keyboardExists_) {
        return std::nullopt;
    }
    // Replays events onto the previous read's state up to the first down event of keyCode.
    // Example: no keys held before, then Ctrl down, Z down, Z up, Ctrl up in one read: the state
    // returned for Z has Ctrl held and Z not.
    platform::KeyboardState held = previousKeyState_;
    for (int i = 0; i < eventCount_; ++i) {
        const platform::KeyEvent& event = events_[size_t(i)];
        if (event.down && event.key == keyCode) {
            return held;
        }
        held[event.key] = event.down ? platform::kKeyHeld : 0;
    }
    return std::nullopt;
}

bool CInput::ShiftHeld() const { return ((keyState_[DIK_LSHIFT] | keyState_[DIK_RSHIFT]) & platform::kKeyHeld) != 0; }

int CInput::KeyChar() const
{
    // Only the first event counts, and only if it is a key going down; a release first gives -1
    // even if later events are presses.
    if (!keyboardExists_ || eventCount_ <= 0 || !events_[0].down) {
        return -1;
    }
    for (const KeyCharEntry& entry : kKeyChars) {
        if (entry.key != events_[0].key) {
            continue;
        }
        // Shift comes from the state at the end of the read, not at the moment of the press.
        bool shifted = ShiftHeld();
        if (IsLetter(entry)) {
            // Caps Lock inverts Shift for letters only.
            shifted = shifted != source_->CapsLock();
        }
        // Cast through unsigned char so every character is non-negative and -1 keeps meaning
        // "none".
        return static_cast<unsigned char>(shifted ? entry.shifted : entry.normal);
    }
    return -1;
}
