/*
 * Models DirectInput's keyboard and mouse over reported desktop changes, and gives tests a
 * scripted variant. Desktop reports (KeyChanged, MouseMoved, TextTyped and the rest) update key
 * and button state and, while a device is acquired, fill the event buffer, the text and the
 * movement sums; the Read calls drain them. A device must be created before it is acquired, the
 * keyboard needs SetBufferSize before ReadKeyEvents succeeds, and losing acquisition flushes what
 * was collected. ScriptedInputSource checks and logs each set-up step before the buffered model
 * runs it, and InputSource() picks the test override or the system source.
 */
#include "platform/InputSource.h"

#include <algorithm>

#include "platform/KeyCodes.h"

namespace platform {

namespace {

// Not owned; whatever is set must stay alive while it is in use, since InputSource dereferences
// it.
IInputSource* g_sourceOverride = nullptr;

const char* DeviceName(InputDevice device) { return device == InputDevice::Keyboard ? "keyboard" : "mouse"; }

}  // namespace

// ---- BufferedInputSource -------------------------------------------------------------------

bool BufferedInputSource::Create()
{
    created_ = true;
    return true;
}

bool BufferedInputSource::CreateDevice(InputDevice device)
{
    if (!created_) {
        return false;
    }
    DeviceState& d = Device(device);
    // Recreating a device drops its acquisition and exclusivity, and the keyboard's buffer size
    // goes back to zero, so ReadKeyEvents fails until SetBufferSize runs again.
    d = DeviceState{};
    d.created = true;
    if (device == InputDevice::Keyboard) {
        bufferSize_ = 0;
    }
    Flush(device);
    return true;
}

bool BufferedInputSource::SetCooperativeLevel(InputDevice device, bool exclusive)
{
    DeviceState& d = Device(device);
    if (!d.created) {
        return false;
    }
    d.exclusive = exclusive;
    return true;
}

bool BufferedInputSource::SetDataFormat(InputDevice device) { return Device(device).created; }

bool BufferedInputSource::SetBufferSize(InputDevice device, int events)
{
    // Only the keyboard's transitions are buffered; the mouse is read as a state.
    if (device != InputDevice::Keyboard || !keyboard_.created || events < 0) {
        return false;
    }
    bufferSize_ = size_t(events);
    if (buffer_.size() > bufferSize_) {
        // resize keeps the front, so the oldest events survive: with 10 buffered and a size of 4,
        // the first 4 remain and the next read reports BufferOverflow.
        buffer_.resize(bufferSize_);
        overflowed_ = true;
    }
    return true;
}

bool BufferedInputSource::Acquire(InputDevice device)
{
    DeviceState& d = Device(device);
    if (!d.created) {
        return false;
    }
    // Acquiring a device that is already acquired keeps what it has collected.
    if (!d.acquired) {
        // Whatever happened while the device was not ours is not reported.
        Flush(device);
        d.acquired = true;
    }
    return true;
}

void BufferedInputSource::Unacquire(InputDevice device) { Lose(device); }

void BufferedInputSource::ReleaseDevice(InputDevice device)
{
    // Lose flushes before the reset; key and button states are not touched.
    Lose(device);
    Device(device) = DeviceState{};
}

void BufferedInputSource::Release()
{
    // The qualified calls skip virtual dispatch, so a ScriptedInputSource logs only "Release", not
    // the two device releases.
    BufferedInputSource::ReleaseDevice(InputDevice::Keyboard);
    BufferedInputSource::ReleaseDevice(InputDevice::Mouse);
    created_ = false;
}

InputResult BufferedInputSource::ReadKeyEvents(KeyEvent* events, int& count)
{
    const int wanted = count;
    // count is zero on every failure path.
    count = 0;
    if (!keyboard_.created || bufferSize_ == 0 || wanted < 0) {
        return InputResult::Failed;
    }
    if (!keyboard_.acquired) {
        return InputResult::InputLost;
    }
    // With 5 buffered and count 3, the 3 oldest are copied, 2 stay, and count becomes 3.
    const size_t taken = std::min(buffer_.size(), size_t(wanted));
    std::copy_n(buffer_.begin(), taken, events);
    buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(taken));
    count = int(taken);
    // The overflow is reported once, by this read, even when no event is taken.
    const bool overflowed = overflowed_;
    overflowed_ = false;
    return overflowed ? InputResult::BufferOverflow : InputResult::Ok;
}

InputResult BufferedInputSource::ReadKeyState(KeyboardState& state)
{
    if (!keyboard_.created) {
        return InputResult::Failed;
    }
    if (!keyboard_.acquired) {
        return InputResult::InputLost;
    }
    state = keys_;
    return InputResult::Ok;
}

InputResult BufferedInputSource::ReadMouse(MouseState& state)
{
    if (!mouse_.created) {
        return InputResult::Failed;
    }
    if (!mouse_.acquired) {
        return InputResult::InputLost;
    }
    // A deferred release clears its button only after this read has returned it as held. For a
    // press and release within one frame, this read shows the button held and the next shows it
    // up.
    state = mouseSum_;
    mouseSum_.x = mouseSum_.y = mouseSum_.wheel = 0;
    for (size_t button = 0; button < size_t(kMouseButtonCount); ++button) {
        if (releaseDeferred_[button]) {
            mouseSum_.buttons[button] = 0;
        }
    }
    pressUnread_.fill(false);
    releaseDeferred_.fill(false);
    return InputResult::Ok;
}

InputResult BufferedInputSource::ReadText(std::string& text)
{
    text.clear();
    if (!keyboard_.created) {
        return InputResult::Failed;
    }
    if (!keyboard_.acquired) {
        return InputResult::InputLost;
    }
    // text was cleared above, so the swap hands over the collected text and leaves text_ empty.
    text.swap(text_);
    return InputResult::Ok;
}

bool BufferedInputSource::CapsLock() const { return capsToggled_ || (keys_[DIK_CAPITAL] & kKeyHeld) != 0; }

void BufferedInputSource::KeyChanged(int keyCode, bool down, uint32_t timeMs)
{
    // The bound keeps keys_ indexing inside its 256 bytes.
    if (keyCode <= 0 || keyCode >= kKeyCodeCount) {
        return;
    }
    // The state follows the report even while the keyboard is not acquired.
    keys_[size_t(keyCode)] = down ? kKeyHeld : 0;
    if (!keyboard_.acquired || bufferSize_ == 0) {
        return;
    }
    // The sequence advances even for an event dropped below, so the reader sees a gap where events
    // were lost.
    const uint32_t sequence = nextSequence_++;
    if (buffer_.size() >= bufferSize_) {
        // DirectInput keeps the oldest events and drops the newcomers.
        overflowed_ = true;
        return;
    }
    buffer_.push_back(KeyEvent{uint8_t(keyCode), down, timeMs, sequence});
}

void BufferedInputSource::TextTyped(std::string_view utf8)
{
    // Only the left Alt blocks typing, so characters made with the right Alt still arrive.
    if (Held(DIK_LCONTROL) || Held(DIK_RCONTROL) || Held(DIK_LMENU)) {
        return;
    }
    CollectText(utf8);
}

void BufferedInputSource::TextPasted(std::string_view utf8) { CollectText(utf8); }

void BufferedInputSource::CollectText(std::string_view utf8)
{
    // Pasted text is dropped too while the keyboard is not acquired.
    if (!keyboard_.acquired) {
        return;
    }
    for (const char c : utf8) {
        // Bytes of a multi-byte character are all 0x80 and above, so a character outside ASCII
        // goes whole and never leaves a stray byte behind.
        const bool printable = c >= 0x20 && c < 0x7F;
        // Characters past the cap are dropped until a read empties text_.
        if (printable && text_.size() < kMaxTextPerRead) {
            text_.push_back(c);
        }
    }
}

void BufferedInputSource::MouseMoved(int dx, int dy)
{
    // Movement while the mouse is not acquired is lost, not kept for later.
    if (mouse_.acquired) {
        mouseSum_.x += dx;
        mouseSum_.y += dy;
    }
}

void BufferedInputSource::WheelTurned(int delta)
{
    if (mouse_.acquired) {
        mouseSum_.wheel += delta;
    }
}

void BufferedInputSource::ButtonChanged(int button, bool down)
{
    // Button 4 and any other outside 0..3 are ignored.
    if (button < 0 || button >= kMouseButtonCount) {
        return;
    }
    const size_t index = size_t(button);
    if (down) {
        mouseSum_.buttons[index] = kKeyHeld;
        // A press while not acquired is not held back, so its release clears the button at once.
        pressUnread_[index] = mouse_.acquired;
        releaseDeferred_[index] = false;
    } else if (pressUnread_[index]) {
        // The button stays held until ReadMouse has returned it once.
        releaseDeferred_[index] = true;
    } else {
        mouseSum_.buttons[index] = 0;
    }
}

void BufferedInputSource::SetCapsLockToggled(bool on) { capsToggled_ = on; }

void BufferedInputSource::FocusLost()
{
    // capsToggled_ is kept; only held keys and buttons are cleared.
    keys_.fill(0);
    mouseSum_.buttons.fill(0);
    pressUnread_.fill(false);
    releaseDeferred_.fill(false);
    Lose(InputDevice::Keyboard);
    Lose(InputDevice::Mouse);
}

void BufferedInputSource::Lose(InputDevice device)
{
    Device(device).acquired = false;
    Flush(device);
}

void BufferedInputSource::Flush(InputDevice device)
{
    if (device == InputDevice::Keyboard) {
        buffer_.clear();
        text_.clear();
        overflowed_ = false;
    } else {
        // The mouse flush keeps the buttons, which describe the hardware.
        mouseSum_.x = mouseSum_.y = mouseSum_.wheel = 0;
    }
}

// ---- ScriptedInputSource -------------------------------------------------------------------

void ScriptedInputSource::FailStep(InputStep step, std::optional<InputDevice> device)
{
    // Failures accumulate, duplicates included, until ClearFailures.
    failures_.push_back({step, device});
}

bool ScriptedInputSource::Allowed(InputStep step, std::optional<InputDevice> device, const char* name)
{
    // The call is logged even when it is made to fail.
    calls_.push_back(device ? std::string(name) + " " + DeviceName(*device) : std::string(name));
    return std::none_of(failures_.begin(), failures_.end(), [&](const Failure& f) {
        // A failure with no device matches every device, and one with a device also matches a step
        // without a device. FailStep(Create, Keyboard) thus still fails Create.
        return f.step == step && (!f.device || !device || *f.device == *device);
    });
}

bool ScriptedInputSource::Create()
{
    // When the step is refused, the base is not called and the state stays as it was.
    return Allowed(InputStep::Create, std::nullopt, "Create") && BufferedInputSource::Create();
}

bool ScriptedInputSource::CreateDevice(InputDevice device)
{
    return Allowed(InputStep::CreateDevice, device, "CreateDevice") && BufferedInputSource::CreateDevice(device);
}

bool ScriptedInputSource::SetCooperativeLevel(InputDevice device, bool exclusive)
{
    return Allowed(InputStep::SetCooperativeLevel, device,
                   exclusive ? "SetCooperativeLevel(exclusive)" : "SetCooperativeLevel(shared)") &&
           BufferedInputSource::SetCooperativeLevel(device, exclusive);
}

bool ScriptedInputSource::SetDataFormat(InputDevice device)
{
    return Allowed(InputStep::SetDataFormat, device, "SetDataFormat") && BufferedInputSource::SetDataFormat(device);
}

bool ScriptedInputSource::SetBufferSize(InputDevice device, int events)
{
    // For 32 events on the keyboard this logs "SetBufferSize(32) keyboard".
    const std::string name = "SetBufferSize(" + std::to_string(events) + ")";
    return Allowed(InputStep::SetBufferSize, device, name.c_str()) &&
           BufferedInputSource::SetBufferSize(device, events);
}

bool ScriptedInputSource::Acquire(InputDevice device)
{
    return Allowed(InputStep::Acquire, device, "Acquire") && BufferedInputSource::Acquire(device);
}

void ScriptedInputSource::Unacquire(InputDevice device)
{
    // These steps cannot be made to fail; they are only logged.
    calls_.push_back(std::string("Unacquire ") + DeviceName(device));
    BufferedInputSource::Unacquire(device);
}

void ScriptedInputSource::ReleaseDevice(InputDevice device)
{
    calls_.push_back(std::string("ReleaseDevice ") + DeviceName(device));
    BufferedInputSource::ReleaseDevice(device);
}

void ScriptedInputSource::Release()
{
    calls_.push_back("Release");
    BufferedInputSource::Release();
}

// ---- the source in use ---------------------------------------------------------------------

IInputSource& InputSource() { return g_sourceOverride ? *g_sourceOverride : SystemInput(); }

// Null returns InputSource to SystemInput.
void SetInputSource(IInputSource* source) { g_sourceOverride = source; }

}  // namespace platform
