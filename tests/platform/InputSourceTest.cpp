/*
 * Tests the input source interface through three implementations: a buffered source fed directly
 * with calls such as KeyChanged and MouseMoved, a scripted source that fails chosen steps and
 * records every call, and the system source driven by simulated desktop events. The helpers repeat
 * the setup order the tests rely on: create the source, create each device, set its cooperative
 * level and data format, size the keyboard buffer, and acquire both devices. They also wrap the
 * reads so each test can check results, events and held keys in one line. Reads report Failed
 * before setup, InputLost while a device is not acquired, and BufferOverflow once after events
 * were dropped.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/InputSource.h"
#include "platform/KeyCodes.h"

namespace {

using platform::BufferedInputSource;
using platform::InputDevice;
using platform::InputResult;
using platform::KeyEvent;

// A keyboard and mouse set up the way the engine sets them up.
void SetUpDevices(platform::IInputSource& source, int bufferSize = 16)
{
    ASSERT_TRUE(source.Create());
    for (InputDevice device : {InputDevice::Keyboard, InputDevice::Mouse}) {
        ASSERT_TRUE(source.CreateDevice(device));
        ASSERT_TRUE(source.SetCooperativeLevel(device, false));
        ASSERT_TRUE(source.SetDataFormat(device));
    }
    // Only the keyboard gets a buffer; the mouse is read as a summed state, and sizing a buffer
    // for it fails.
    ASSERT_TRUE(source.SetBufferSize(InputDevice::Keyboard, bufferSize));
    ASSERT_TRUE(source.Acquire(InputDevice::Keyboard));
    ASSERT_TRUE(source.Acquire(InputDevice::Mouse));
}

// Pairs the result of a read with only the events that were actually written.
struct EventRead {
    InputResult result;
    std::vector<KeyEvent> events;
};

EventRead ReadEvents(platform::IInputSource& source, int capacity = 16)
{
    // Keeps at least one slot so data() points at storage even for a capacity of 0. The count goes
    // in as the capacity and comes back as the number of events written, and the vector is trimmed
    // to that number.
    std::vector<KeyEvent> events(size_t(capacity > 0 ? capacity : 1));
    int count = capacity;
    InputResult result = source.ReadKeyEvents(events.data(), count);
    events.resize(size_t(count));
    return {result, events};
}

platform::MouseState ReadMouse(platform::IInputSource& source)
{
    platform::MouseState state;
    // A failed read fails the test but still returns a default state, so the caller's checks can
    // run.
    EXPECT_EQ(source.ReadMouse(state), InputResult::Ok);
    return state;
}

bool Held(platform::IInputSource& source, int key)
{
    platform::KeyboardState state{};
    EXPECT_EQ(source.ReadKeyState(state), InputResult::Ok);
    // The keyboard state is indexed by key code, and a key counts as held when its kKeyHeld bit is
    // set.
    return (state[size_t(key)] & platform::kKeyHeld) != 0;
}

// ---- the device model ------------------------------------------------------------------------

TEST(BufferedInputSource, ReadsFailUntilTheDeviceIsReadyAndAcquired)
{
    BufferedInputSource source;
    platform::KeyboardState keys{};
    platform::MouseState mouse;
    // Before Create no device exists, so every read reports Failed rather than InputLost.
    EXPECT_EQ(ReadEvents(source).result, InputResult::Failed) << "no keyboard yet";
    EXPECT_EQ(source.ReadKeyState(keys), InputResult::Failed);
    EXPECT_EQ(source.ReadMouse(mouse), InputResult::Failed);
    EXPECT_FALSE(source.CreateDevice(InputDevice::Keyboard)) << "devices come from a created source";

    ASSERT_TRUE(source.Create());
    ASSERT_TRUE(source.CreateDevice(InputDevice::Keyboard));
    ASSERT_TRUE(source.CreateDevice(InputDevice::Mouse));
    EXPECT_EQ(ReadEvents(source).result, InputResult::Failed) << "the buffer was never sized";
    ASSERT_TRUE(source.SetBufferSize(InputDevice::Keyboard, 16));
    EXPECT_FALSE(source.SetBufferSize(InputDevice::Mouse, 16)) << "the mouse is read as a state";

    // The devices exist and the buffer is sized, but nothing is acquired yet, so reads now report
    // InputLost instead of Failed.
    EXPECT_EQ(ReadEvents(source).result, InputResult::InputLost);
    EXPECT_EQ(source.ReadKeyState(keys), InputResult::InputLost);
    EXPECT_EQ(source.ReadMouse(mouse), InputResult::InputLost);

    ASSERT_TRUE(source.Acquire(InputDevice::Keyboard));
    ASSERT_TRUE(source.Acquire(InputDevice::Mouse));
    EXPECT_EQ(ReadEvents(source).result, InputResult::Ok);
    EXPECT_EQ(source.ReadKeyState(keys), InputResult::Ok);
    EXPECT_EQ(source.ReadMouse(mouse), InputResult::Ok);

    source.Unacquire(InputDevice::Keyboard);
    EXPECT_EQ(ReadEvents(source).result, InputResult::InputLost);
    EXPECT_EQ(source.ReadMouse(mouse), InputResult::Ok) << "devices are acquired one by one";
}

TEST(BufferedInputSource, EventsComeOldestFirstAndOnlyOnce)
{
    BufferedInputSource source;
    SetUpDevices(source);
    // The third argument is the timestamp in milliseconds, which comes back as timeMs.
    source.KeyChanged(DIK_A, true, 100);
    source.KeyChanged(DIK_B, true, 110);
    source.KeyChanged(DIK_A, false, 120);
    source.KeyChanged(DIK_C, true, 130);
    ASSERT_TRUE(source.Acquire(InputDevice::Keyboard)) << "acquiring again changes nothing";

    // A capacity of 3 takes the first three of the four events; sequence numbers rise by one per
    // event.
    EventRead first = ReadEvents(source, 3);
    EXPECT_EQ(first.result, InputResult::Ok);
    ASSERT_EQ(first.events.size(), 3u);
    EXPECT_EQ(first.events[0].key, DIK_A);
    EXPECT_TRUE(first.events[0].down);
    EXPECT_EQ(first.events[0].timeMs, 100u);
    EXPECT_EQ(first.events[1].key, DIK_B);
    EXPECT_EQ(first.events[2].key, DIK_A);
    EXPECT_FALSE(first.events[2].down);
    EXPECT_EQ(first.events[1].sequence, first.events[0].sequence + 1);
    EXPECT_EQ(first.events[2].sequence, first.events[1].sequence + 1);

    EventRead rest = ReadEvents(source);
    ASSERT_EQ(rest.events.size(), 1u) << "what did not fit the first read waits for the next";
    EXPECT_EQ(rest.events[0].key, DIK_C);
    EXPECT_TRUE(ReadEvents(source).events.empty());
}

TEST(BufferedInputSource, AFullBufferKeepsItsOldestEvents)
{
    BufferedInputSource source;
    SetUpDevices(source, 16);
    // Eighteen presses go into a 16-slot buffer, so the presses of DIK_Q to DIK_Q+15 are kept and
    // the last two are dropped.
    for (int i = 0; i < 18; ++i) {
        source.KeyChanged(DIK_Q + i, true);
    }

    EventRead read = ReadEvents(source, 32);
    EXPECT_EQ(read.result, InputResult::BufferOverflow);
    ASSERT_EQ(read.events.size(), 16u);
    EXPECT_EQ(read.events.front().key, DIK_Q);
    EXPECT_EQ(read.events.back().key, DIK_Q + 15);
    EXPECT_TRUE(Held(source, DIK_Q + 17)) << "the state still sees keys whose events were lost";

    source.KeyChanged(DIK_Q + 17, false);
    EventRead next = ReadEvents(source);
    EXPECT_EQ(next.result, InputResult::Ok) << "an overflow is reported once";
    ASSERT_EQ(next.events.size(), 1u);
    // Sequence numbers count dropped events too. The last kept event is DIK_Q+15 at s, the dropped
    // presses of +16 and +17 took s+1 and s+2, so this release gets s+3.
    EXPECT_EQ(next.events[0].sequence, read.events.back().sequence + 3) << "lost events leave a gap";
}

TEST(BufferedInputSource, NothingIsCollectedForAnUnacquiredDevice)
{
    BufferedInputSource source;
    SetUpDevices(source);
    source.KeyChanged(DIK_A, true);
    source.MouseMoved(5, 5);
    // Unacquiring throws away the buffered DIK_A press and the 5,5 movement. Input that arrives
    // afterwards still updates the key and button state, but it adds no events, motion or wheel
    // turns.
    source.Unacquire(InputDevice::Keyboard);
    source.Unacquire(InputDevice::Mouse);
    source.KeyChanged(DIK_B, true);
    source.MouseMoved(7, 0);
    source.WheelTurned(120);
    source.ButtonChanged(0, true);

    ASSERT_TRUE(source.Acquire(InputDevice::Keyboard));
    ASSERT_TRUE(source.Acquire(InputDevice::Mouse));
    EXPECT_TRUE(ReadEvents(source).events.empty()) << "events from before the acquisition are dropped";
    EXPECT_TRUE(Held(source, DIK_A));
    EXPECT_TRUE(Held(source, DIK_B)) << "the state describes the keys, acquired or not";
    platform::MouseState mouse = ReadMouse(source);
    EXPECT_EQ(mouse.x, 0);
    EXPECT_EQ(mouse.wheel, 0);
    // Button state is tracked while the mouse is unacquired, as key state is, so the press made
    // then shows as held.
    EXPECT_EQ(mouse.buttons[0], platform::kKeyHeld);
}

TEST(BufferedInputSource, MouseMovementIsSummedBetweenReads)
{
    BufferedInputSource source;
    SetUpDevices(source);
    source.MouseMoved(3, -1);
    source.MouseMoved(4, -2);
    source.WheelTurned(120);
    source.WheelTurned(-360);
    source.ButtonChanged(2, true);
    // An index equal to kMouseButtonCount is past the four button bytes and must be ignored.
    source.ButtonChanged(platform::kMouseButtonCount, true);

    platform::MouseState first = ReadMouse(source);
    EXPECT_EQ(first.x, 7);
    EXPECT_EQ(first.y, -3);
    // Wheel turns add up between reads like motion does: 120 - 360 = -240.
    EXPECT_EQ(first.wheel, -240);
    EXPECT_EQ(first.buttons, (std::array<uint8_t, 4>{0, 0, platform::kKeyHeld, 0}));

    platform::MouseState second = ReadMouse(source);
    EXPECT_EQ(second.x, 0);
    EXPECT_EQ(second.y, 0);
    EXPECT_EQ(second.wheel, 0);
    EXPECT_EQ(second.buttons[2], platform::kKeyHeld) << "buttons stay down until released";
}

TEST(BufferedInputSource, AClickBetweenTwoReadsIsHeldForOneRead)
{
    BufferedInputSource source;
    SetUpDevices(source);
    // A press and release within one read interval must still show button 0 as held on the first
    // read.
    source.ButtonChanged(0, true);
    source.ButtonChanged(0, false);  // a tap quicker than a frame
    source.ButtonChanged(1, true);
    source.ButtonChanged(1, false);
    source.ButtonChanged(1, true);  // pressed again before the read: down it stays

    platform::MouseState first = ReadMouse(source);
    EXPECT_EQ(first.buttons, (std::array<uint8_t, 4>{platform::kKeyHeld, platform::kKeyHeld, 0, 0}));
    platform::MouseState second = ReadMouse(source);
    EXPECT_EQ(second.buttons, (std::array<uint8_t, 4>{0, platform::kKeyHeld, 0, 0}))
        << "the tap's release shows at the next read; the held button stays down";

    source.ButtonChanged(1, false);  // a release after the press was read shows at once
    EXPECT_EQ(ReadMouse(source).buttons[1], 0);

    source.Unacquire(InputDevice::Mouse);
    source.ButtonChanged(0, true);
    source.ButtonChanged(0, false);
    ASSERT_TRUE(source.Acquire(InputDevice::Mouse));
    EXPECT_EQ(ReadMouse(source).buttons[0], 0) << "a click while the mouse was not ours is not replayed";
}

TEST(BufferedInputSource, FocusLossReleasesEverythingAndLosesBothDevices)
{
    BufferedInputSource source;
    SetUpDevices(source);
    source.KeyChanged(DIK_LSHIFT, true);
    source.ButtonChanged(0, true);
    source.MouseMoved(9, 9);
    // Focus loss clears held keys, held buttons and pending motion, and unacquires both devices.
    source.FocusLost();

    platform::KeyboardState keys{};
    platform::MouseState mouse;
    EXPECT_EQ(ReadEvents(source).result, InputResult::InputLost);
    EXPECT_EQ(source.ReadKeyState(keys), InputResult::InputLost);
    EXPECT_EQ(source.ReadMouse(mouse), InputResult::InputLost);

    ASSERT_TRUE(source.Acquire(InputDevice::Keyboard));
    ASSERT_TRUE(source.Acquire(InputDevice::Mouse));
    // After reacquiring, everything starts empty: no old events, Shift not held, no motion, and
    // the button released.
    EXPECT_TRUE(ReadEvents(source).events.empty());
    EXPECT_FALSE(Held(source, DIK_LSHIFT));
    mouse = ReadMouse(source);
    EXPECT_EQ(mouse.x, 0);
    EXPECT_EQ(mouse.buttons[0], 0);
}

TEST(BufferedInputSource, CapsLockIsOnWhenToggledOrHeld)
{
    BufferedInputSource source;
    SetUpDevices(source);
    // CapsLock() is true when the toggle flag is set or when DIK_CAPITAL is currently held, and
    // false only when neither holds.
    EXPECT_FALSE(source.CapsLock());
    source.SetCapsLockToggled(true);
    EXPECT_TRUE(source.CapsLock());
    source.SetCapsLockToggled(false);
    source.KeyChanged(DIK_CAPITAL, true);
    EXPECT_TRUE(source.CapsLock());
    source.KeyChanged(DIK_CAPITAL, false);
    EXPECT_FALSE(source.CapsLock());
}

std::string ReadText(platform::IInputSource& source)
{
    // Starts non-empty so the check also proves that ReadText replaces the string instead of
    // appending to it.
    std::string text = "stale";
    EXPECT_EQ(source.ReadText(text), InputResult::Ok);
    return text;
}

TEST(BufferedInputSource, TypedTextKeepsPrintableAsciiAndNothingTypedWithCtrlOrLeftAlt)
{
    struct Case {
        const char* what;
        int heldKey;  // 0 for none
        bool pasted;
        std::string text;
        std::string expected;
    };
    // Ctrl or left Alt suppresses typed text but not pasted text, and right Alt (AltGr) still
    // types. Multi-byte UTF-8 characters are dropped whole, control characters and line breaks are
    // removed, and a paste is cut to kMaxTextPerRead characters.
    const Case cases[] = {
        {"plain", 0, false, "a B~", "a B~"},
        {"characters outside ASCII go whole", 0, false, "x\xC3\xA9y\xE2\x82\xACz", "xyz"},
        {"control characters", 0, false, "a\tb\x7F", "ab"},
        {"a Ctrl command", DIK_LCONTROL, false, "v", ""},
        {"a right Ctrl command", DIK_RCONTROL, false, "v", ""},
        {"a left Alt command", DIK_LMENU, false, "f", ""},
        {"AltGr types", DIK_RMENU, false, "@", "@"},
        {"a paste while Ctrl is held, its line breaks dropped", DIK_LCONTROL, true, "one\ntwo\r\n", "onetwo"},
        {"a long paste is cut", 0, true, std::string(300, 'p'), std::string(platform::kMaxTextPerRead, 'p')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses a fresh source, so held keys and pending text cannot carry over from one
        // case to the next.
        BufferedInputSource source;
        SetUpDevices(source);
        if (c.heldKey != 0) {
            source.KeyChanged(c.heldKey, true);
        }
        // Pasting and typing have separate entry points, and only typed text is filtered by the
        // held modifier.
        c.pasted ? source.TextPasted(c.text) : source.TextTyped(c.text);
        EXPECT_EQ(ReadText(source), c.expected);
    }
}

TEST(BufferedInputSource, TypedTextAddsUpUntilReadAndOnlyWhileAcquired)
{
    BufferedInputSource source;
    SetUpDevices(source);
    source.TextTyped("ab");
    source.TextTyped("c");
    EXPECT_EQ(ReadText(source), "abc");
    EXPECT_EQ(ReadText(source), "") << "read once";

    // "lost" is typed while the keyboard is acquired, but unacquiring discards it, so the read
    // after reacquiring is empty.
    source.TextTyped("lost");
    source.Unacquire(InputDevice::Keyboard);
    source.TextTyped("elsewhere");
    std::string text;
    EXPECT_EQ(source.ReadText(text), InputResult::InputLost);
    ASSERT_TRUE(source.Acquire(InputDevice::Keyboard));
    EXPECT_EQ(ReadText(source), "");
}

TEST(ScriptedInputSource, FailsTheChosenStepsAndRecordsCalls)
{
    platform::ScriptedInputSource source;
    // A failure can target one device or, with no device given, the step on every device.
    source.FailStep(platform::InputStep::Acquire, InputDevice::Mouse);
    source.FailStep(platform::InputStep::SetDataFormat);
    ASSERT_TRUE(source.Create());
    ASSERT_TRUE(source.CreateDevice(InputDevice::Keyboard));
    ASSERT_TRUE(source.CreateDevice(InputDevice::Mouse));
    EXPECT_FALSE(source.SetDataFormat(InputDevice::Keyboard));
    EXPECT_FALSE(source.SetDataFormat(InputDevice::Mouse));
    EXPECT_TRUE(source.Acquire(InputDevice::Keyboard));
    EXPECT_FALSE(source.Acquire(InputDevice::Mouse));
    EXPECT_FALSE(source.IsAcquired(InputDevice::Mouse));
    // After ClearFailures the same step succeeds on retry; the failed attempts stay in Calls,
    // which is why "Acquire mouse" appears twice.
    source.ClearFailures();
    EXPECT_TRUE(source.Acquire(InputDevice::Mouse));
    source.Release();

    const std::vector<std::string> expected = {
        "Create",
        "CreateDevice keyboard",
        "CreateDevice mouse",
        "SetDataFormat keyboard",
        "SetDataFormat mouse",
        "Acquire keyboard",
        "Acquire mouse",
        "Acquire mouse",
        "Release",
    };
    EXPECT_EQ(source.Calls(), expected);
    // Release removes the devices as well as the source.
    EXPECT_FALSE(source.Exists(InputDevice::Keyboard));
}

// ---- desktop events through the system source ------------------------------------------------

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manual clock is installed before setup so that system events are stamped from it,
        // starting at 5000 ms.
        platform::SetClock(&clock_);
        // SystemInput hands out one shared source, so it is released first to drop any state an
        // earlier test left behind.
        system_.Release();
        SetUpDevices(system_);
    }
    void TearDown() override
    {
        system_.Release();
        platform::SetClock(nullptr);
    }

    // Holds a reference to the shared system source, so every test in this fixture works on that
    // one instance.
    platform::IInputSource& system_ = platform::SystemInput();
    platform::ManualClock clock_{5000};
};

TEST_F(SdlInputTest, KeyTransitionsArriveAsKeyCodesWithoutRepeats)
{
    platform::SimulateKey(DIK_W, true);
    clock_.Advance(30);
    // Key repeats are dropped, so only three transitions reach the buffer. After the 30 ms
    // advance, NUMPADENTER is stamped 5030.
    platform::SimulateKey(DIK_W, true, /*repeat=*/true);
    platform::SimulateKey(DIK_W, true, /*repeat=*/true);
    platform::SimulateKey(DIK_NUMPADENTER, true);
    platform::SimulateKey(DIK_W, false);

    EventRead read = ReadEvents(system_);
    ASSERT_EQ(read.events.size(), 3u);
    EXPECT_EQ(read.events[0].key, DIK_W);
    EXPECT_TRUE(read.events[0].down);
    EXPECT_EQ(read.events[0].timeMs, 5000u);
    EXPECT_EQ(read.events[1].key, DIK_NUMPADENTER);
    EXPECT_EQ(read.events[1].timeMs, 5030u);
    EXPECT_EQ(read.events[2].key, DIK_W);
    EXPECT_FALSE(read.events[2].down);
    EXPECT_FALSE(Held(system_, DIK_W));
    EXPECT_TRUE(Held(system_, DIK_NUMPADENTER));
}

TEST_F(SdlInputTest, CapsLockFollowsTheKeyboardsModifiers)
{
    // Caps Lock follows the modifier state carried with each key event, not whether the key itself
    // is pressed or released.
    platform::SimulateKey(DIK_A, true, false, /*capsLockOn=*/true);
    EXPECT_TRUE(system_.CapsLock());
    platform::SimulateKey(DIK_A, false, false, /*capsLockOn=*/false);
    EXPECT_FALSE(system_.CapsLock());
}

TEST_F(SdlInputTest, WheelNotchesBecomeWheelUnits)
{
    struct Case {
        int notches;
        bool flipped;
        int expected;
    };
    // One notch is 120 units, and a flipped report has its sign turned back, so 3 flipped notches
    // give +360.
    const Case cases[] = {
        {1, false, 120},
        {-2, false, -240},
        {3, true, 360},  // natural scrolling reports the same turn with the sign flipped
    };
    for (const Case& c : cases) {
        platform::SimulateMouseWheel(c.notches, c.flipped);
        EXPECT_EQ(ReadMouse(system_).wheel, c.expected) << c.notches << (c.flipped ? " flipped" : "");
    }
}

TEST_F(SdlInputTest, PointerReportsReachTheMouse)
{
    platform::SimulateMouseMotion(4, -3);
    platform::SimulateMouseMotion(1, 10);
    platform::MouseState moved = ReadMouse(system_);
    EXPECT_EQ(moved.x, 5);
    EXPECT_EQ(moved.y, 7);

    // Each of the four buttons is pressed, checked as the only one held, then released before the
    // next one.
    for (int button = 0; button < 4; ++button) {
        platform::SimulateMouseButton(button, true);
        std::array<uint8_t, 4> expected{};
        expected[size_t(button)] = platform::kKeyHeld;
        EXPECT_EQ(ReadMouse(system_).buttons, expected) << "button " << button;
        platform::SimulateMouseButton(button, false);
    }
    // Index 4 has no byte in the four-byte array, so every byte stays at zero.
    platform::SimulateMouseButton(4, true);
    EXPECT_EQ(ReadMouse(system_).buttons, (std::array<uint8_t, 4>{})) << "a fifth button has no byte";
}

TEST_F(SdlInputTest, TypedTextAndCtrlVPasteReachTheSource)
{
    // Puts text on the clipboard so that Ctrl+V has something to paste; its line break is removed
    // when it arrives.
    ASSERT_TRUE(platform::SimulateClipboardText("pasted\n!"));
    platform::SimulateKey(DIK_Q, true);
    platform::SimulateTextInput("q");
    platform::SimulateKey(DIK_LCONTROL, true);
    platform::SimulateKey(DIK_V, true);
    platform::SimulateTextInput("v");  // what some desktops still send for Ctrl+V
    platform::SimulateKey(DIK_V, false);
    platform::SimulateKey(DIK_LCONTROL, false);
    // With Ctrl released, the V key and its text input type a plain "v".
    platform::SimulateKey(DIK_V, true);
    platform::SimulateTextInput("v");
    // The result is the typed q, the clipboard text without its newline from Ctrl+V, no text from
    // the Ctrl-held "v", and then the plain v.
    EXPECT_EQ(ReadText(system_), "qpasted!v");
}

TEST_F(SdlInputTest, FocusLossReleasesHeldKeysAndButtons)
{
    platform::SimulateKey(DIK_LCONTROL, true);
    platform::SimulateMouseButton(1, true);
    // Focus loss unacquires both devices and releases what was held, so nothing is still down
    // after reacquiring.
    platform::SimulateFocusLoss();

    EXPECT_EQ(ReadEvents(system_).result, InputResult::InputLost);
    ASSERT_TRUE(system_.Acquire(InputDevice::Keyboard));
    ASSERT_TRUE(system_.Acquire(InputDevice::Mouse));
    EXPECT_FALSE(Held(system_, DIK_LCONTROL));
    EXPECT_EQ(ReadMouse(system_).buttons[1], 0);
}

}  // namespace
