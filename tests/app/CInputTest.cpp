/*
 * Tests CInput against a scripted input source and a headless UI service that the fixture installs
 * as the global platform services. Each test queues key, text, mouse and device-loss events in the
 * source, runs Frame to read the keyboard and then the mouse, and checks what CInput's queries
 * report afterwards. The source also logs every call CInput makes to it as a string, so tests can
 * check the set-up order and count acquire retries. Set-up failures are checked through the
 * message boxes the headless UI records. The last test drives the global g_Input from simulated
 * desktop events with no scripted source installed.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "app/CInput.h"
#include "platform/InputSource.h"
#include "platform/KeyCodes.h"
#include "platform/UiServices.h"

namespace {

using platform::InputDevice;
using platform::InputStep;

// Each test gets a fresh source, UI and CInput, wired together before the test body runs.
class CInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before any test body runs, so every Initialize in a test reaches source_ and
        // every error box lands in ui_.
        platform::SetInputSource(&source_);
        platform::SetUiServices(&ui_);
    }
    void TearDown() override
    {
        // Released while source_ is still installed, so its Unacquire and ReleaseDevice calls
        // reach the scripted source before the globals are cleared.
        input_.Release();
        platform::SetInputSource(nullptr);
        platform::SetUiServices(nullptr);
    }

    // An ASSERT inside a helper only returns from the helper; gtest still records the failure, but
    // the calling test carries on.
    void Start() { ASSERT_TRUE(input_.Initialize(false)); }
    // KeyChanged both queues a buffered key event and updates the key state that a state read
    // returns.
    void Press(int key) { source_.KeyChanged(key, true); }
    void Lift(int key) { source_.KeyChanged(key, false); }
    // One game frame: the keyboard is read before the mouse, and each read takes what the source
    // gathered since the previous read.
    void Frame()
    {
        input_.ReadKeyboard();
        input_.ReadMouse();
    }
    // Counts exact "Acquire <device>" entries in the call log; for example, the log {"Acquire
    // keyboard", "Acquire mouse", "Acquire keyboard"} with "keyboard" gives 2.
    int AcquireCalls(const std::string& device) const
    {
        int n = 0;
        for (const std::string& call : source_.Calls()) {
            n += call == "Acquire " + device ? 1 : 0;
        }
        return n;
    }

    // source_ and ui_ are declared before input_, so they are built before it and destroyed after
    // it.
    platform::ScriptedInputSource source_;
    platform::HeadlessUiServices ui_;
    CInput input_;
};

// ---- set-up and tear-down --------------------------------------------------------------------

TEST_F(CInputTest, AFailingSetUpStepIsNamedInTheBoxTitle)
{
    // step and device pick the call that fails (device is nullopt for Create, which belongs to no
    // device); the two flags are the existence each device should report afterwards. A device
    // reports existing once CreateDevice has succeeded for it, so a failing mouse CreateDevice
    // leaves only the keyboard existing.
    struct Case {
        InputStep step;
        std::optional<InputDevice> device;
        const char* title;
        bool keyboardExists;
        bool mouseExists;
    };
    // The mouse has no SetBufferSize case because the set-up order below shows the mouse never
    // gets that call.
    const Case cases[] = {
        {InputStep::Create, std::nullopt, "DirectInput Create error", false, false},
        {InputStep::CreateDevice, InputDevice::Keyboard, "CreateDevice error", false, false},
        {InputStep::CreateDevice, InputDevice::Mouse, "CreateDevice error", true, false},
        {InputStep::SetCooperativeLevel, InputDevice::Keyboard, "SetCooperativeLevel error", true, false},
        {InputStep::SetCooperativeLevel, InputDevice::Mouse, "SetCooperativeLevel error", true, true},
        {InputStep::SetDataFormat, InputDevice::Keyboard, "SetDataFormat Error", true, false},
        {InputStep::SetDataFormat, InputDevice::Mouse, "SetDataFormat Error", true, true},
        {InputStep::SetBufferSize, InputDevice::Keyboard, "SetBufferSize Error", true, false},
    };
    // Each case uses its own source and CInput, so one case's failure cannot carry into the next,
    // and clearing ui_ lets each case expect exactly one box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        platform::ScriptedInputSource source;
        platform::SetInputSource(&source);
        source.FailStep(c.step, c.device);
        ui_.ClearMessages();
        CInput input;

        // Initialize(true) is expected to show one box whose text is always "DirectInput Error"
        // and whose title names the failed step.
        EXPECT_FALSE(input.Initialize(true));
        ASSERT_EQ(ui_.Messages().size(), 1u);
        EXPECT_EQ(ui_.Messages()[0].text, "DirectInput Error");
        EXPECT_EQ(ui_.Messages()[0].title, c.title);
        EXPECT_EQ(ui_.Messages()[0].icon, platform::MessageBoxIcon::None);
        EXPECT_EQ(input.KeyboardExists(), c.keyboardExists);
        EXPECT_EQ(input.MouseExists(), c.mouseExists);
        input.Release();
    }
}

// A failed Acquire still leaves both devices existing and shows no box; reading retries the
// acquire later.
TEST_F(CInputTest, AcquiringIsNotASetUpStepThatCanFail)
{
    // With another window in front acquiring fails; reading acquires again later.
    source_.FailStep(InputStep::Acquire);
    EXPECT_TRUE(input_.Initialize(false));
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_TRUE(input_.KeyboardExists());
    EXPECT_TRUE(input_.MouseExists());
}

TEST_F(CInputTest, SetsUpTheKeyboardThenTheMouseAndReleasesInTheSameOrder)
{
    ASSERT_TRUE(input_.Initialize(true));
    input_.Release();

    // The keyboard is shared with a 16-event buffer; the mouse is exclusive and gets no buffer
    // size. Release unacquires and frees the keyboard, then the mouse, and only then the top-level
    // object.
    const std::vector<std::string> expected = {
        "Create",
        "CreateDevice keyboard",
        "SetCooperativeLevel(shared) keyboard",
        "SetDataFormat keyboard",
        "SetBufferSize(16) keyboard",
        "Acquire keyboard",
        "CreateDevice mouse",
        "SetCooperativeLevel(exclusive) mouse",
        "SetDataFormat mouse",
        "Acquire mouse",
        "Unacquire keyboard",
        "ReleaseDevice keyboard",
        "Unacquire mouse",
        "ReleaseDevice mouse",
        "Release",
    };
    EXPECT_EQ(source_.Calls(), expected);
    EXPECT_FALSE(input_.KeyboardExists());
    EXPECT_FALSE(input_.MouseExists());
}

// Each setter acts on its own device only, as seen through the source's acquired flags.
TEST_F(CInputTest, AcquisitionCanBeSwitchedPerDevice)
{
    Start();
    input_.SetKeyboardAcquired(false);
    EXPECT_FALSE(source_.IsAcquired(InputDevice::Keyboard));
    EXPECT_TRUE(source_.IsAcquired(InputDevice::Mouse));
    input_.SetMouseAcquired(false);
    EXPECT_FALSE(source_.IsAcquired(InputDevice::Mouse));
    input_.SetKeyboardAcquired(true);
    input_.SetMouseAcquired(true);
    EXPECT_TRUE(source_.IsAcquired(InputDevice::Keyboard));
    EXPECT_TRUE(source_.IsAcquired(InputDevice::Mouse));
}

TEST_F(CInputTest, WithoutDevicesEveryQueryIsNegative)
{
    // Never initialised, and initialised with the mouse failing: reads do nothing and the
    // missing device's queries answer as if nothing happened.
    source_.MouseMoved(5, 5);
    // Reading before Initialize has to be harmless, and key queries then answer false, with -1 for
    // no typed character.
    Frame();
    EXPECT_FALSE(input_.Key(DIK_A, CInput::kPressed));
    EXPECT_FALSE(input_.Key(DIK_A, CInput::kHeld));
    EXPECT_EQ(input_.KeyChar(), -1);

    // The keyboard is set up before the mouse, so a failing mouse CreateDevice leaves a working
    // keyboard even though Initialize returns false.
    source_.FailStep(InputStep::CreateDevice, InputDevice::Mouse);
    EXPECT_FALSE(input_.Initialize(false));
    source_.MouseMoved(5, -5);
    source_.WheelTurned(120);
    source_.ButtonChanged(0, true);
    Press(DIK_A);
    Frame();
    EXPECT_EQ(input_.MouseDeltaX(), 0.0f);
    EXPECT_EQ(input_.MouseDeltaY(), 0.0f);
    EXPECT_EQ(input_.MouseWheel(), 0.0f);
    // Buttons 0 to 3 are the valid indices; all of them answer false without a mouse.
    for (int button = 0; button < 4; ++button) {
        EXPECT_FALSE(input_.MouseButton(button)) << button;
    }
    EXPECT_TRUE(input_.Key(DIK_A, CInput::kPressed)) << "the keyboard works without a mouse";
}

// ---- keys ------------------------------------------------------------------------------------

TEST_F(CInputTest, PressedMeansDuringTheLastReadAndHeldMeansNow)
{
    // kPressed asks whether a press event came in the last read's buffer, and kHeld asks about the
    // current key state; KeyChar comes only from the first buffered event, so S types 's' and D
    // types nothing. Modes 0 and 3 are not accepted and answer false.
    Start();
    Press(DIK_S);
    Press(DIK_D);
    Frame();
    EXPECT_TRUE(input_.Key(DIK_S, CInput::kPressed));
    EXPECT_TRUE(input_.Key(DIK_D, CInput::kPressed));
    EXPECT_TRUE(input_.Key(DIK_D, CInput::kHeld));
    EXPECT_EQ(input_.KeyChar(), 's') << "only the first event types";
    EXPECT_FALSE(input_.Key(DIK_S, 0));
    EXPECT_FALSE(input_.Key(DIK_S, 3));

    // With no new events the press is gone but the key is still held, and nothing is typed.
    Frame();
    EXPECT_FALSE(input_.Key(DIK_S, CInput::kPressed));
    EXPECT_TRUE(input_.Key(DIK_S, CInput::kHeld));
    EXPECT_EQ(input_.KeyChar(), -1);

    Lift(DIK_S);
    Frame();
    // A release event in the buffer is not a press, and it also clears the held state.
    EXPECT_FALSE(input_.Key(DIK_S, CInput::kPressed)) << "a release is not a press";
    EXPECT_FALSE(input_.Key(DIK_S, CInput::kHeld));
    EXPECT_TRUE(input_.Key(DIK_D, CInput::kHeld));
    // Key codes outside 0 to 255 answer false.
    EXPECT_FALSE(input_.Key(-1, CInput::kHeld));
    EXPECT_FALSE(input_.Key(256, CInput::kHeld));
}

TEST_F(CInputTest, TheKeysHeldAtAPressIncludeAChordThatEndedInTheSameFrame)
{
    // Returns 1 or 0 for whether right Ctrl was held in the keyboard snapshot taken at the key's
    // press, or -1 when the key had no press in the last read (the optional is empty).
    const auto ctrlAt = [this](int key) {
        const std::optional<platform::KeyboardState> keys = input_.KeysHeldAtPress(key);
        return keys ? int((*keys)[DIK_RCONTROL] & platform::kKeyHeld) != 0 : -1;
    };
    Start();
    // Events in order: Ctrl down, Z down, Z up, Ctrl up, Y down. Ctrl is up after the read, so the
    // final state alone could not give these answers.
    Press(DIK_RCONTROL);  // a quick Ctrl+Z, all inside one frame
    Press(DIK_Z);
    Lift(DIK_Z);
    Lift(DIK_RCONTROL);
    Press(DIK_Y);
    Frame();
    EXPECT_FALSE(input_.Key(DIK_RCONTROL, CInput::kHeld));
    EXPECT_EQ(ctrlAt(DIK_Z), 1) << "Ctrl was down when Z went down";
    EXPECT_EQ(ctrlAt(DIK_Y), 0) << "and up again by the time Y did";
    EXPECT_EQ(ctrlAt(DIK_X), -1) << "X did not go down";

    // Ctrl goes down in one read and Z in the next; Z's snapshot still has to show Ctrl held from
    // the earlier read.
    Press(DIK_RCONTROL);
    Frame();
    Press(DIK_Z);
    Frame();
    EXPECT_EQ(ctrlAt(DIK_Z), 1) << "Ctrl held since the read before";
}

// G's release is the first event of the second read, so KeyChar is -1 even though H was pressed in
// the same read.
TEST_F(CInputTest, AKeyReleaseFirstInTheFrameTypesNothing)
{
    Start();
    Press(DIK_G);
    Frame();
    Lift(DIK_G);
    Press(DIK_H);
    Frame();
    EXPECT_EQ(input_.KeyChar(), -1);
    EXPECT_TRUE(input_.Key(DIK_H, CInput::kPressed));
}

// The buffer holds 16 events, so the 17th press is dropped from the events but still shows in the
// held state.
TEST_F(CInputTest, ASeventeenthEventInOneFrameIsLost)
{
    Start();
    std::vector<int> keys;
    // Takes 17 consecutive key codes starting at DIK_Q.
    for (int key = DIK_Q; keys.size() < 17; ++key) {
        keys.push_back(key);
        Press(key);
    }
    Frame();
    EXPECT_EQ(input_.EventCount(), 16);
    EXPECT_TRUE(input_.Key(keys[15], CInput::kPressed));
    EXPECT_FALSE(input_.Key(keys[16], CInput::kPressed));
    EXPECT_TRUE(input_.Key(keys[16], CInput::kHeld));
    Frame();
    // The dropped event is not delivered in a later read either.
    EXPECT_EQ(input_.EventCount(), 0) << "the lost event does not come late";
}

// TypedText holds all text typed since the previous read and is emptied by each read. Text typed
// while the keyboard is lost is dropped, and Release also empties it.
TEST_F(CInputTest, TypedTextIsEverythingTypedBeforeTheRead)
{
    Start();
    source_.TextTyped("1");
    source_.TextTyped(".5");
    Frame();
    EXPECT_EQ(input_.TypedText(), "1.5") << "several characters in one frame";
    Frame();
    EXPECT_EQ(input_.TypedText(), "");

    source_.TextTyped("x");
    source_.Lose(InputDevice::Keyboard);
    Frame();
    EXPECT_EQ(input_.TypedText(), "") << "typed while the keyboard was lost";
    input_.Release();
    EXPECT_EQ(input_.TypedText(), "");
}

// shiftKey can be any modifier key (the cases also use DIK_LCONTROL); 0 means none is pressed.
struct Typed {
    bool capsLock;
    int shiftKey;  // 0 for none
    int key;
    int expected;
};

class KeyCharTest : public CInputTest {
protected:
    // The modifier is pressed and read in its own frame first: KeyChar only looks at the first
    // event of a read, so pressing both in one frame would make the modifier's press the first
    // event. The final frame lifts both keys, so the next case starts with nothing held and no
    // events pending.
    int Type(const Typed& t)
    {
        source_.SetCapsLockToggled(t.capsLock);
        if (t.shiftKey != 0) {
            Press(t.shiftKey);
            Frame();
        }
        Press(t.key);
        Frame();
        const int typed = input_.KeyChar();
        Lift(t.key);
        if (t.shiftKey != 0) {
            Lift(t.shiftKey);
        }
        Frame();
        return typed;
    }
};

TEST_F(KeyCharTest, ShiftAndCapsLockChooseTheCharacter)
{
    Start();
    // Caps Lock inverts Shift for letters only. Digits and punctuation follow Shift alone, keypad
    // keys give the same character either way, Return and F1 give -1, and Ctrl leaves a letter
    // unchanged.
    const Typed cases[] = {
        {false, 0, DIK_A, 'a'},
        {false, DIK_LSHIFT, DIK_A, 'A'},
        {false, DIK_RSHIFT, DIK_A, 'A'},
        {true, 0, DIK_A, 'A'},
        {true, DIK_LSHIFT, DIK_A, 'a'},
        {true, DIK_RSHIFT, DIK_M, 'm'},
        {true, 0, DIK_1, '1'},
        {true, DIK_LSHIFT, DIK_1, '!'},
        {false, DIK_LSHIFT, DIK_2, '"'},
        {true, 0, DIK_SEMICOLON, ';'},
        {false, DIK_RSHIFT, DIK_APOSTROPHE, '"'},
        {false, DIK_LSHIFT, DIK_BACKSLASH, '|'},
        {false, DIK_LSHIFT, DIK_SPACE, ' '},
        {false, DIK_LSHIFT, DIK_EQUALS, '+'},
        {true, DIK_LSHIFT, DIK_NUMPAD7, '7'},
        {true, 0, DIK_NUMPAD0, '0'},
        {false, DIK_RSHIFT, DIK_DIVIDE, '/'},
        {false, 0, DIK_RETURN, -1},
        {false, 0, DIK_F1, -1},
        {false, DIK_LCONTROL, DIK_A, 'a'},
    };
    for (const Typed& t : cases) {
        // Key codes are printed in hex so a failing case can be matched against the DIK_ values.
        EXPECT_EQ(Type(t), t.expected) << "caps " << t.capsLock << " shift 0x" << std::hex << t.shiftKey << " key 0x"
                                       << t.key;
    }
}

// Caps Lock held down, not toggled, counts as on: Q gives 'Q' and Shift+Q gives 'q'.
TEST_F(KeyCharTest, HoldingCapsLockCountsAsCapsLockOn)
{
    Start();
    Press(DIK_CAPITAL);
    Frame();
    EXPECT_EQ(Type({false, 0, DIK_Q, 'Q'}), 'Q');
    EXPECT_EQ(Type({false, DIK_LSHIFT, DIK_Q, 'q'}), 'q');
}

TEST_F(KeyCharTest, EveryRowTypesItsCharacters)
{
    Start();
    struct Row {
        std::initializer_list<int> keys;
        bool shift;
        const char* expected;
    };
    const Row rows[] = {
        {{DIK_1, DIK_2, DIK_3, DIK_4, DIK_5, DIK_6, DIK_7, DIK_8, DIK_9, DIK_0, DIK_MINUS, DIK_EQUALS},
         false,
         "1234567890-="},
        {{DIK_1, DIK_2, DIK_3, DIK_4, DIK_5, DIK_6, DIK_7, DIK_8, DIK_9, DIK_0, DIK_MINUS, DIK_EQUALS},
         true,
         "!\"#$%^&*()_+"},
        {{DIK_Q, DIK_W, DIK_E, DIK_R, DIK_T, DIK_Y, DIK_U, DIK_I, DIK_O, DIK_P, DIK_LBRACKET, DIK_RBRACKET},
         false,
         "qwertyuiop[]"},
        {{DIK_Q, DIK_W, DIK_E, DIK_R, DIK_T, DIK_Y, DIK_U, DIK_I, DIK_O, DIK_P, DIK_LBRACKET, DIK_RBRACKET},
         true,
         "QWERTYUIOP{}"},
        {{DIK_A, DIK_S, DIK_D, DIK_F, DIK_G, DIK_H, DIK_J, DIK_K, DIK_L, DIK_SEMICOLON, DIK_APOSTROPHE, DIK_GRAVE},
         false,
         "asdfghjkl;'`"},
        {{DIK_A, DIK_S, DIK_D, DIK_F, DIK_G, DIK_H, DIK_J, DIK_K, DIK_L, DIK_SEMICOLON, DIK_APOSTROPHE, DIK_GRAVE},
         true,
         "ASDFGHJKL:\"~"},
        {{DIK_BACKSLASH, DIK_Z, DIK_X, DIK_C, DIK_V, DIK_B, DIK_N, DIK_M, DIK_COMMA, DIK_PERIOD, DIK_SLASH, DIK_SPACE},
         false,
         "\\zxcvbnm,./ "},
        {{DIK_BACKSLASH, DIK_Z, DIK_X, DIK_C, DIK_V, DIK_B, DIK_N, DIK_M, DIK_COMMA, DIK_PERIOD, DIK_SLASH, DIK_SPACE},
         true,
         "|ZXCVBNM<>? "},
        {{DIK_NUMPAD0, DIK_NUMPAD1, DIK_NUMPAD2, DIK_NUMPAD3, DIK_NUMPAD4, DIK_NUMPAD5, DIK_NUMPAD6, DIK_NUMPAD7,
          DIK_NUMPAD8, DIK_NUMPAD9, DIK_SUBTRACT, DIK_ADD, DIK_MULTIPLY, DIK_DIVIDE, DIK_DECIMAL},
         true,
         "0123456789-+*/."},
    };
    for (const Row& row : rows) {
        std::string typed;
        for (int key : row.keys) {
            // The expected field is unused here because Type returns the character actually typed.
            const int c = Type({false, row.shift ? DIK_LSHIFT : 0, key, 0});
            // Keys that type nothing become '?', so a gap shows up in the compared string.
            typed += c < 0 ? '?' : char(c);
        }
        EXPECT_EQ(typed, row.expected);
    }
}

// ---- lost devices ----------------------------------------------------------------------------

TEST_F(CInputTest, ALostKeyboardIsAcquiredOnceAndReadAgain)
{
    // While the keyboard is lost, B's press reaches only the key state. The next read re-acquires
    // once, returns no events and still sees both A and B held.
    Start();
    Press(DIK_A);
    Frame();
    source_.Lose(InputDevice::Keyboard);
    Press(DIK_B);  // while lost: only the state sees it
    // Clearing the log makes AcquireCalls count only the next frame's calls.
    source_.ClearCalls();

    Frame();
    EXPECT_EQ(AcquireCalls("keyboard"), 1);
    EXPECT_EQ(input_.EventCount(), 0);
    EXPECT_TRUE(input_.Key(DIK_A, CInput::kHeld));
    EXPECT_TRUE(input_.Key(DIK_B, CInput::kHeld));

    Press(DIK_C);
    Frame();
    EXPECT_TRUE(input_.Key(DIK_C, CInput::kPressed)) << "the keyboard is ours again";
}

// When the re-acquire fails, the read keeps the last good key state (A held, B not) and reports no
// events and no typed character.
TEST_F(CInputTest, AFailedRetryKeepsTheLastKeyboardState)
{
    Start();
    Press(DIK_A);
    Frame();
    source_.Lose(InputDevice::Keyboard);
    source_.FailStep(InputStep::Acquire, InputDevice::Keyboard);
    Lift(DIK_A);
    Press(DIK_B);
    source_.ClearCalls();

    Frame();
    // The event read and the state read each retry the acquire once, so one frame makes two
    // Acquire calls.
    EXPECT_EQ(AcquireCalls("keyboard"), 2) << "one retry for the events, one for the state";
    EXPECT_EQ(input_.EventCount(), 0);
    EXPECT_EQ(input_.KeyChar(), -1);
    EXPECT_TRUE(input_.Key(DIK_A, CInput::kHeld));
    EXPECT_FALSE(input_.Key(DIK_B, CInput::kHeld));

    // Once acquiring works again, the next frame picks up the real state: A lifted, B held.
    source_.ClearFailures();
    Frame();
    EXPECT_FALSE(input_.Key(DIK_A, CInput::kHeld));
    EXPECT_TRUE(input_.Key(DIK_B, CInput::kHeld));
}

// The mouse retries once per frame; while that fails, the last read's deltas (6, -2) and buttons
// are kept rather than cleared to zero.
TEST_F(CInputTest, ALostMouseIsAcquiredOnceAndAFailedRetryKeepsTheLastState)
{
    Start();
    source_.MouseMoved(6, -2);
    source_.ButtonChanged(1, true);
    Frame();
    ASSERT_EQ(input_.MouseDeltaX(), 6.0f);

    source_.Lose(InputDevice::Mouse);
    source_.FailStep(InputStep::Acquire, InputDevice::Mouse);
    source_.ClearCalls();
    Frame();
    EXPECT_EQ(AcquireCalls("mouse"), 1);
    EXPECT_EQ(input_.MouseDeltaX(), 6.0f);
    EXPECT_EQ(input_.MouseDeltaY(), -2.0f);
    EXPECT_TRUE(input_.MouseButton(1));

    // After recovery the deltas start from zero again and button 1's release shows.
    source_.ClearFailures();
    source_.ButtonChanged(1, false);
    Frame();
    EXPECT_EQ(input_.MouseDeltaX(), 0.0f);
    EXPECT_FALSE(input_.MouseButton(1));
}

// ---- mouse -----------------------------------------------------------------------------------

TEST_F(CInputTest, TheMouseReportsMovementSinceTheLastRead)
{
    // Movement since the last read is summed, so (3, 4) then (-1, 1) gives (2, 5). The wheel
    // reports the raw units, one notch down being -120. Buttons 0 to 3 are valid and outside
    // indices answer false. The next read resets the deltas and wheel, but buttons stay down until
    // released.
    Start();
    source_.MouseMoved(3, 4);
    source_.MouseMoved(-1, 1);
    source_.WheelTurned(-platform::kWheelNotch);
    source_.ButtonChanged(0, true);
    source_.ButtonChanged(3, true);
    Frame();
    EXPECT_EQ(input_.MouseDeltaX(), 2.0f);
    EXPECT_EQ(input_.MouseDeltaY(), 5.0f);
    EXPECT_EQ(input_.MouseWheel(), -120.0f);
    const bool expectedButtons[] = {true, false, false, true};
    for (int button = 0; button < 4; ++button) {
        EXPECT_EQ(input_.MouseButton(button), expectedButtons[button]) << button;
    }
    EXPECT_FALSE(input_.MouseButton(-1));
    EXPECT_FALSE(input_.MouseButton(4));

    Frame();
    EXPECT_EQ(input_.MouseDeltaX(), 0.0f);
    EXPECT_EQ(input_.MouseWheel(), 0.0f);
    EXPECT_TRUE(input_.MouseButton(0));
}

// ---- the desktop's events end to end ---------------------------------------------------------

TEST(CInputSystemSource, DesktopEventsReachTheEngine)
{
    // With no scripted source installed, g_Input reads the events posted by the platform's
    // Simulate functions.
    platform::SetInputSource(nullptr);
    ASSERT_TRUE(g_Input.Initialize(false));

    // Shift is pressed and read on its own first, so it is held but is not the first event when 2
    // goes down.
    platform::SimulateKey(DIK_LSHIFT, true);
    g_Input.ReadKeyboard();
    platform::SimulateKey(DIK_2, true);
    // An auto-repeat press does not add an event, which leaves two events: 2 and X.
    platform::SimulateKey(DIK_2, true, /*repeat=*/true);
    platform::SimulateKey(DIK_X, true);
    platform::SimulateMouseMotion(3, -2);
    platform::SimulateMouseMotion(3, -2);
    // Two notches give 240 wheel units.
    platform::SimulateMouseWheel(2);
    platform::SimulateMouseButton(2, true);
    g_Input.ReadKeyboard();
    g_Input.ReadMouse();

    EXPECT_EQ(g_Input.EventCount(), 2) << "the repeat is not an event";
    EXPECT_EQ(g_Input.KeyChar(), '"');
    EXPECT_TRUE(g_Input.Key(DIK_X, CInput::kPressed));
    EXPECT_TRUE(g_Input.Key(DIK_LSHIFT, CInput::kHeld));
    EXPECT_EQ(g_Input.MouseDeltaX(), 6.0f);
    EXPECT_EQ(g_Input.MouseDeltaY(), -4.0f);
    EXPECT_EQ(g_Input.MouseWheel(), 240.0f);
    EXPECT_TRUE(g_Input.MouseButton(2));

    // Shift's release is the first event of this read, so Q types nothing even with Caps Lock on.
    platform::SimulateKey(DIK_LSHIFT, false);
    platform::SimulateKey(DIK_Q, true, false, /*capsLockOn=*/true);
    g_Input.ReadKeyboard();
    EXPECT_EQ(g_Input.KeyChar(), -1) << "the Shift release came first";
    platform::SimulateKey(DIK_W, true, false, /*capsLockOn=*/true);
    g_Input.ReadKeyboard();
    EXPECT_EQ(g_Input.KeyChar(), 'W');

    // Focus loss clears held keys and mouse buttons, and the keyboard is acquired again, so the
    // next press is reported.
    platform::SimulateFocusLoss();
    g_Input.ReadKeyboard();
    g_Input.ReadMouse();
    EXPECT_FALSE(g_Input.Key(DIK_W, CInput::kHeld)) << "focus loss releases held keys";
    EXPECT_FALSE(g_Input.MouseButton(2));
    platform::SimulateKey(DIK_E, true);
    g_Input.ReadKeyboard();
    EXPECT_TRUE(g_Input.Key(DIK_E, CInput::kPressed)) << "the keyboard was acquired again";

    g_Input.Release();
    EXPECT_FALSE(g_Input.KeyboardExists());
}

}  // namespace
