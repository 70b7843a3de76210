/*
 * Covers three parts of saver start-up. The first turns a Windows command line, or a Linux
 * argument list plus an optional environment value, into a SaverCommand. The second is the
 * per-folder instance lock that stops a second saver or settings dialog from starting. The third
 * is CInputRules, which maps an input event to None or Stop from the mode, the hosting flag and
 * the mouse-move setting. Expect and Hosted build the commands the parsers must return.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SaverTestSupport.h"
#include "saver/InputRules.h"
#include "saver/SaverCommandLine.h"
#include "saver/SingleInstance.h"

namespace {

// Builds a standalone command from a mode and an optional parent window; 0 is used where no window
// is expected.
SaverCommand Expect(SaverMode mode, uint64_t parent = 0)
{
    SaverCommand command;
    command.mode = mode;
    command.parentWindow = parent;
    return command;
}

// A hosted run always parses as FullScreen with hostWindow set; these cases never give it a parent
// window.
SaverCommand Hosted(uint64_t window)
{
    SaverCommand command;
    command.mode = SaverMode::FullScreen;
    command.hosted = true;
    command.hostWindow = window;
    return command;
}

// The rows set the Windows rules. The program path is skipped, quoted or not, and so is a stray
// word before the switch. No switch means Configure. Only the first letter after / or - counts, in
// either case, and an unknown letter or a bare slash means FullScreen. A window number may follow
// after a colon or a space, and later words are searched for it, so 'abc 99' gives 99. A number as
// large as 99999999999 is dropped, leaving 0.
TEST(SaverCommandLine, WindowsCommandLines)
{
    struct Case {
        const char* line;
        SaverCommand expected;
    } cases[] = {
        {"saver.scr", Expect(SaverMode::Configure)},
        {"saver.scr   ", Expect(SaverMode::Configure)},
        {"\"C:\\Program Files\\saver-x.scr\"", Expect(SaverMode::Configure)},
        {"\"C:\\a-b\\saver.scr\" /t", Expect(SaverMode::Test)},
        {"C:\\a-b\\saver.scr /t", Expect(SaverMode::Test)},
        {"saver.scr /s", Expect(SaverMode::FullScreen)},
        {"saver.scr /S", Expect(SaverMode::FullScreen)},
        {"saver.scr -x", Expect(SaverMode::FullScreen)},
        {"saver.scr /1", Expect(SaverMode::FullScreen)},
        {"saver.scr /", Expect(SaverMode::FullScreen)},
        {"saver.scr /T", Expect(SaverMode::Test)},
        {"saver.scr /c", Expect(SaverMode::Configure)},
        {"saver.scr /c:5678", Expect(SaverMode::Configure, 5678)},
        {"saver.scr -C 42", Expect(SaverMode::Configure, 42)},
        {"saver.scr /p 1234", Expect(SaverMode::Preview, 1234)},
        {"saver.scr /p:1234", Expect(SaverMode::Preview, 1234)},
        {"saver.scr /P", Expect(SaverMode::Preview)},
        {"saver.scr /p abc 99", Expect(SaverMode::Preview, 99)},
        {"saver.scr /p 99999999999", Expect(SaverMode::Preview)},
        {"saver.scr /a 77", Expect(SaverMode::ChangePassword, 77)},
        {"saver.scr /A", Expect(SaverMode::ChangePassword)},
        {"saver.scr foo /t", Expect(SaverMode::Test)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseWindowsCommandLine(c.line), c.expected) << c.line;
    }
}

// The rows set the Linux rules. A single dash works like a slash. --root and -root host in the
// window named by the environment value, written in hex with 0x or in decimal; without that value
// they fall back to FullScreen. The window id argument wins over the environment value. --window
// and -window mean Test.
TEST(SaverCommandLine, LinuxArguments)
{
    struct Case {
        std::vector<std::string> argv;
        const char* env;
        SaverCommand expected;
    } cases[] = {
        {{"scenic-saver"}, nullptr, Expect(SaverMode::Configure)},
        {{"scenic-saver", "/s"}, nullptr, Expect(SaverMode::FullScreen)},
        {{"scenic-saver", "-s"}, nullptr, Expect(SaverMode::FullScreen)},
        {{"scenic-saver", "/t"}, nullptr, Expect(SaverMode::Test)},
        {{"scenic-saver", "/p", "1234"}, nullptr, Expect(SaverMode::Preview, 1234)},
        {{"scenic-saver", "-p:1234"}, nullptr, Expect(SaverMode::Preview, 1234)},
        {{"scenic-saver", "/c"}, nullptr, Expect(SaverMode::Configure)},
        {{"scenic-saver", "/a"}, nullptr, Expect(SaverMode::ChangePassword)},
        {{"scenic-saver", "--root"}, "0x2a00005", Hosted(0x2a00005)},
        {{"scenic-saver", "-root"}, "44040197", Hosted(44040197)},
        {{"scenic-saver", "--root"}, nullptr, Expect(SaverMode::FullScreen)},
        {{"scenic-saver", "-window-id", "0x1c00002"}, nullptr, Hosted(0x1c00002)},
        {{"scenic-saver", "--window-id", "123"}, "0x99", Hosted(123)},
        {{"scenic-saver", "--window"}, nullptr, Expect(SaverMode::Test)},
        {{"scenic-saver", "-window"}, nullptr, Expect(SaverMode::Test)},
    };
    for (const Case& c : cases) {
        SaverCommand got = ParseSaverArguments(c.argv, c.env);
        EXPECT_EQ(got, c.expected) << c.argv.back();
    }
}

// Every case must set error and leave hosted false. The cases are a missing, zero, non-numeric,
// trailing-junk, bare 0x, negative or over-32-bit window id, and a --root whose environment value
// is not a number.
TEST(SaverCommandLine, HostingOptionsWithoutAUsableWindowAreErrors)
{
    const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
        {{"s", "--window-id"}, nullptr},        {{"s", "--window-id", "0"}, nullptr},
        {{"s", "--window-id", "12x"}, nullptr}, {{"s", "--window-id", "0x"}, nullptr},
        {{"s", "--window-id", "-5"}, nullptr},  {{"s", "--window-id", "0x1ffffffff"}, nullptr},
        {{"s", "--root"}, "garbage"},
    };
    for (const auto& [argv, env] : cases) {
        SaverCommand command = ParseSaverArguments(argv, env);
        EXPECT_FALSE(command.error.empty()) << argv.back();
        EXPECT_FALSE(command.hosted) << argv.back();
    }
}

// ---- single instance ------------------------------------------------------------------------

class SaverSingleInstance : public testing::Test {
protected:
    // Each test gets its own config home, so the lock folder starts empty every time.
    void SetUp() override { folder_ = home_.Path(); }
    TempConfigHome home_;
    std::string folder_;
};

TEST_F(SaverSingleInstance, RunningSaverOrDialogBlocksSecondStart)
{
    const SaverMode windowModes[] = {SaverMode::FullScreen, SaverMode::Test, SaverMode::Preview};
    // Every standalone mode, the settings dialog included, holds the lock while its object lives.
    // While it does, every window mode and a second dialog are refused.
    for (SaverMode first : {SaverMode::FullScreen, SaverMode::Test, SaverMode::Preview, SaverMode::Configure}) {
        CInstanceLock running = CInstanceLock::Acquire(Expect(first), folder_);
        ASSERT_TRUE(running.MayRun());
        for (SaverMode second : windowModes) {
            EXPECT_FALSE(CInstanceLock::Acquire(Expect(second), folder_).MayRun())
                << static_cast<int>(first) << " then " << static_cast<int>(second);
        }
        EXPECT_FALSE(CInstanceLock::Acquire(Expect(SaverMode::Configure), folder_).MayRun());
    }
}

TEST_F(SaverSingleInstance, ReleasedLockAllowsTheNextStart)
{
    {
        CInstanceLock first = CInstanceLock::Acquire(Expect(SaverMode::FullScreen), folder_);
        ASSERT_TRUE(first.MayRun());
    }
    // The object was destroyed at the closing brace above, so its lock must already be released.
    EXPECT_TRUE(CInstanceLock::Acquire(Expect(SaverMode::FullScreen), folder_).MayRun());
}

TEST_F(SaverSingleInstance, HostedAndPasswordRunsNeverCheck)
{
    CInstanceLock running = CInstanceLock::Acquire(Expect(SaverMode::FullScreen), folder_);
    ASSERT_TRUE(running.MayRun());
    EXPECT_TRUE(CInstanceLock::Acquire(Hosted(0x400001), folder_).MayRun());
    EXPECT_TRUE(CInstanceLock::Acquire(Hosted(0x400002), folder_).MayRun());
    EXPECT_TRUE(CInstanceLock::Acquire(Expect(SaverMode::ChangePassword), folder_).MayRun());
    // A hosted run holds no lock either: a standalone start after it is not blocked by it.
    CInstanceLock hosted = CInstanceLock::Acquire(Hosted(0x400003), folder_);
    // Only the standalone lock is released here. If the hosted object, still alive, held a lock,
    // the Test start below would fail.
    running.Release();
    EXPECT_TRUE(CInstanceLock::Acquire(Expect(SaverMode::Test), folder_).MayRun());
}

TEST_F(SaverSingleInstance, UnusableLockFolderDoesNotStopTheSaver)
{
    // A lock folder that does not exist still lets the saver run.
    EXPECT_TRUE(CInstanceLock::Acquire(Expect(SaverMode::FullScreen), folder_ + "/missing/folder").MayRun());
    // A planted link in place of the lock file is not followed.
    std::filesystem::create_symlink(folder_ + "/elsewhere", folder_ + "/morvel-scenic.lock");
    EXPECT_TRUE(CInstanceLock::Acquire(Expect(SaverMode::FullScreen), folder_).MayRun());
    // Acquire must not have created the link's target.
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/elsewhere"));
}

// ---- input rules ----------------------------------------------------------------------------

TEST(SaverInputRules, EventTable)
{
    using E = SaverEvent;
    using A = SaverAction;
    // Of the listed events, FullScreen stops on all of them. Test stops only on Space and Close.
    // Preview stops on a key but not on a mouse move. A hosted run ignores every user input and
    // stops only on Terminate or Close.
    struct Case {
        SaverMode mode;
        bool hosted;
        E event;
        A action;
    } cases[] = {
        {SaverMode::FullScreen, false, E::KeyDown, A::Stop},
        {SaverMode::FullScreen, false, E::SpaceDown, A::Stop},
        {SaverMode::FullScreen, false, E::ButtonDown, A::Stop},
        {SaverMode::FullScreen, false, E::FocusLost, A::Stop},
        {SaverMode::FullScreen, false, E::Close, A::Stop},
        {SaverMode::FullScreen, false, E::Terminate, A::Stop},
        {SaverMode::Test, false, E::KeyDown, A::None},
        {SaverMode::Test, false, E::SpaceDown, A::Stop},
        {SaverMode::Test, false, E::ButtonDown, A::None},
        {SaverMode::Test, false, E::FocusLost, A::None},
        {SaverMode::Test, false, E::Close, A::Stop},
        {SaverMode::Preview, false, E::KeyDown, A::Stop},
        {SaverMode::Preview, false, E::MouseMove, A::None},
        {SaverMode::FullScreen, true, E::KeyDown, A::None},
        {SaverMode::FullScreen, true, E::SpaceDown, A::None},
        {SaverMode::FullScreen, true, E::ButtonDown, A::None},
        {SaverMode::FullScreen, true, E::FocusLost, A::None},
        {SaverMode::FullScreen, true, E::Terminate, A::Stop},
        {SaverMode::FullScreen, true, E::Close, A::Stop},
    };
    // Each row gets a fresh rules object, so its mouse-move count starts at zero.
    for (const Case& c : cases) {
        CInputRules rules(c.mode, c.hosted, true);
        EXPECT_EQ(rules.Decide(c.event), c.action)
            << "mode " << static_cast<int>(c.mode) << " hosted " << c.hosted << " event " << static_cast<int>(c.event);
    }
}

TEST(SaverInputRules, SixtySixthMouseMoveEndsTheRunWhenEnabled)
{
    for (SaverMode mode : {SaverMode::FullScreen, SaverMode::Test}) {
        CInputRules rules(mode, false, true);
        // The count carries across calls on the same object, so these 65 moves use up the
        // allowance before the next move is checked.
        for (int i = 1; i <= 65; ++i) {
            ASSERT_EQ(rules.Decide(SaverEvent::MouseMove), SaverAction::None) << i;
        }
        EXPECT_EQ(rules.Decide(SaverEvent::MouseMove), SaverAction::Stop);
    }
    CInputRules off(SaverMode::FullScreen, false, false);
    CInputRules hosted(SaverMode::FullScreen, true, true);
    // 500 moves, far past 66, show that the count never ends the run when the setting is off or
    // the run is hosted.
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(off.Decide(SaverEvent::MouseMove), SaverAction::None);
        ASSERT_EQ(hosted.Decide(SaverEvent::MouseMove), SaverAction::None);
    }
}

}  // namespace
