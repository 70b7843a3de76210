// The saver shell with displays handed in: which monitors get windows and where, the second
// start that gives way, the window procedure's answers to input, and the gamma going back to
// neutral when a run stops.

#include <gtest/gtest.h>

#include "SaverTestSupport.h"
#include "app/CVideoDevice.h"
#include "platform/Displays.h"
#include "platform/EventPump.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"
#include "saver/CSSWrapper.h"
#include "saver/CSSWrapper_ORIN.h"
#include "saver/RegistryStore.h"

namespace {

// A display list that hands back the vector given to its constructor, by value on each call, so a
// shell can be run against chosen monitors without asking the system.
class FakeDisplayList : public IDisplayList {
public:
    explicit FakeDisplayList(std::vector<MonitorInfo> displays) : displays_(std::move(displays)) {}
    std::vector<MonitorInfo> Displays() override { return displays_; }

private:
    std::vector<MonitorInfo> displays_;
};

// Builds one monitor entry in which only the description, the attached flag and the corner rect
// vary; the adapter text is fixed and every other field keeps its default.
MonitorInfo Monitor(const char* name, bool attached, MonitorRect rect)
{
    MonitorInfo monitor;
    monitor.adapterDescription = "test adapter";
    monitor.monitorDescription = name;
    monitor.attached = attached;
    monitor.rect = rect;
    return monitor;
}

// Puts "scenic-saver" in front as argv[0] so the switches sit where a real command line puts them.
// It then installs the fake display list and a lock folder inside the temporary home before
// returning, so a later CreateSaverWindow sees both. Shells built from the same home share one
// lock folder, which the second-start test depends on.
template <class Shell>
std::unique_ptr<Shell> MakeShell(const std::vector<std::string>& arguments, const TempConfigHome& home,
                                 std::vector<MonitorInfo> displays)
{
    std::vector<std::string> argv{"scenic-saver"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto shell = std::make_unique<Shell>(argv, nullptr);
    shell->SetDisplayList(std::make_unique<FakeDisplayList>(std::move(displays)));
    shell->SetLockFolder(home.Path());
    return shell;
}

// Key and button default to 0, so events that carry neither need only their type.
platform::Event EventOf(platform::EventType type, int key = 0, int button = 0)
{
    platform::Event event;
    event.type = type;
    event.key = key;
    event.button = button;
    return event;
}

}  // namespace

TEST(SaverMonitors, MirrorsAndEmptyDisplaysGetNoWindowPlace)
{
    const std::vector<platform::DisplayInfo> displays = {
        {"x11", "left", 0, 0, 1280, 1024},
        {"x11", "mirror of left", 0, 0, 1280, 1024},
        {"x11", "right", 1280, 0, 1024, 768},
        {"x11", "switched off", 2304, 0, 0, 0},
    };
    // The mirror has the same origin as "left" and is dropped. The switched-off display has zero
    // size but is kept, so four displays yield three monitors.
    const std::vector<MonitorInfo> monitors = MonitorsFromDisplays(displays);
    ASSERT_EQ(monitors.size(), 3u);
    EXPECT_EQ(monitors[0].monitorDescription, "left");
    EXPECT_EQ(monitors[1].monitorDescription, "right");
    // Width and height become right and bottom corners. Right's 1280,0 with 1024x768 gives {1280,
    // 0, 2304, 768}.
    EXPECT_EQ(monitors[1].rect, (MonitorRect{1280, 0, 2304, 768}));
    EXPECT_TRUE(monitors[1].attached);
    // The zero-size display stays in the list but is marked unattached, so it gets no window.
    EXPECT_FALSE(monitors[2].attached);
}

// Twelve monitors go in and only kMaxMonitors come out. The 300-character description of the first
// is cut to exactly kMonitorDescriptionMax characters.
TEST(SaverMonitors, AtMostNineWithDescriptionsCutToTheirSlots)
{
    std::vector<MonitorInfo> many;
    for (int i = 0; i < 12; ++i) {
        many.push_back(Monitor("m", true, {i * 100, 0, i * 100 + 100, 100}));
    }
    many[0].monitorDescription = std::string(300, 'x');
    FakeDisplayList list(many);
    const std::vector<MonitorInfo> monitors = EnumerateMonitors(list, true, 640, 480);
    ASSERT_EQ(monitors.size(), kMaxMonitors);
    EXPECT_EQ(monitors[0].monitorDescription.size(), kMonitorDescriptionMax);
}

// With nothing to enumerate, EnumerateMonitors invents one attached "DISPLAY" monitor from the
// origin to the width and height passed in. Through the shells, the CSSWrapper shell gets that one
// monitor while the ORIN shell ends with none, though both may run.
TEST(SaverMonitors, OnlyTheFirstShellStandsInForAnEmptyList)
{
    FakeDisplayList none({});
    const std::vector<MonitorInfo> fallback = EnumerateMonitors(none, true, 1024, 768);
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(fallback[0].monitorDescription, "DISPLAY");
    EXPECT_TRUE(fallback[0].attached);
    EXPECT_EQ(fallback[0].rect, (MonitorRect{0, 0, 1024, 768}));

    TempConfigHome home;
    auto scenic = MakeShell<CSSWrapper>({"/c"}, home, {});
    scenic->CreateSaverWindow();
    ASSERT_TRUE(scenic->MayRun());
    EXPECT_EQ(scenic->Monitors().size(), 1u);
    // The first shell is released before the ORIN shell starts from the same home. While a shell
    // from that home still exists, a second one gives way, so without this MayRun below would be
    // false.
    scenic.reset();
    auto orin = MakeShell<CSSWrapper_ORIN>({"/c"}, home, {});
    orin->CreateSaverWindow();
    ASSERT_TRUE(orin->MayRun());
    EXPECT_TRUE(orin->Monitors().empty());
}

// Full screen (/s) over three monitors. The unattached one at index 1 stays in the list with no
// window, each attached one gets its own window, and the main window is the first monitor's.
TEST(SaverShell, FullScreenCoversEachAttachedMonitorExactly)
{
    TempConfigHome home;
    auto shell =
        MakeShell<CSSWrapper>({"/s"}, home,
                              {Monitor("first", true, {0, 0, 640, 480}), Monitor("unattached", false, {0, 0, 0, 0}),
                               Monitor("second", true, {640, 0, 1440, 600})});
    shell->CreateSaverWindow();
    ASSERT_TRUE(shell->MayRun());
    const std::vector<MonitorInfo>& monitors = shell->Monitors();
    ASSERT_EQ(monitors.size(), 3u);
    EXPECT_EQ(monitors[1].window, nullptr);
    ASSERT_NE(monitors[0].window, nullptr);
    ASSERT_NE(monitors[2].window, nullptr);
    EXPECT_EQ(shell->MainWindow(), monitors[0].window);
    // Rebuilds a corner rect from each window's position and client size so it compares directly
    // with the monitor rect. For example, the second window at 640,0 with 800x600 gives {640, 0,
    // 1440, 600}.
    for (const MonitorInfo* monitor : {&monitors[0], &monitors[2]}) {
        int x = -1, y = -1, width = 0, height = 0;
        monitor->window->Position(x, y);
        monitor->window->ClientSize(width, height);
        EXPECT_EQ((MonitorRect{x, y, x + width, y + height}), monitor->rect) << monitor->monitorDescription;
    }
}

TEST(SaverShell, TestModeIsOneWindowAtFiftyFifty)
{
    TempConfigHome home;
    auto shell = MakeShell<CSSWrapper>({"/t"}, home, {Monitor("first", true, {0, 0, 1280, 1024})});
    shell->CreateSaverWindow();
    ASSERT_NE(shell->MainWindow(), nullptr);
    int x = 0, y = 0, width = 0, height = 0;
    shell->MainWindow()->Position(x, y);
    shell->MainWindow()->ClientSize(width, height);
    // Test mode (/t) opens one window at 50,50 with a 600x400 client area, whatever the monitor
    // size, and leaves the monitor's own window slot empty.
    EXPECT_EQ((MonitorRect{x, y, x + width, y + height}), (MonitorRect{50, 50, 650, 450}));
    EXPECT_EQ(shell->Monitors()[0].window, nullptr);
}

// Both shells share the temporary home's lock folder. While the first is alive, the second reports
// it may not run and creates no main window. Once both are released, a third starts normally.
TEST(SaverShell, SecondStartGivesWayWhileTheFirstRuns)
{
    TempConfigHome home;
    const std::vector<MonitorInfo> displays = {Monitor("first", true, {0, 0, 320, 240})};
    auto first = MakeShell<CSSWrapper>({"/s"}, home, displays);
    first->CreateSaverWindow();
    ASSERT_TRUE(first->MayRun());

    auto second = MakeShell<CSSWrapper>({"/s"}, home, displays);
    second->CreateSaverWindow();
    EXPECT_FALSE(second->MayRun());
    EXPECT_EQ(second->MainWindow(), nullptr);
    second.reset();

    first.reset();
    auto third = MakeShell<CSSWrapper>({"/s"}, home, displays);
    third->CreateSaverWindow();
    EXPECT_TRUE(third->MayRun());
}

// switches is a space-separated command tail, event is fed to HandleEvent, and stops is whether
// QuitRequested is expected afterwards.
struct InputCase {
    const char* switches;
    platform::Event event;
    bool stops;
};

TEST(SaverShell, WindowProcedureEndsTheRunOnTheRightInput)
{
    using platform::EventType;
    // In /s the A key, button 1 and deactivation each end the run, while button 3 and a timer tick
    // do not. In /t the A key and button 0 do nothing, but space or a close request end it. With
    // --window-id, space is ignored and only a close request ends the run.
    const InputCase cases[] = {
        {"/s", EventOf(EventType::KeyDown, DIK_A), true},
        {"/t", EventOf(EventType::KeyDown, DIK_A), false},
        {"/t", EventOf(EventType::KeyDown, DIK_SPACE), true},
        {"/s", EventOf(EventType::MouseButtonDown, 0, 1), true},
        {"/t", EventOf(EventType::MouseButtonDown, 0, 0), false},
        {"/s", EventOf(EventType::MouseButtonDown, 0, 3), false},
        {"/s", EventOf(EventType::Deactivated), true},
        {"/t", EventOf(EventType::CloseRequested), true},
        {"--window-id 0x1234", EventOf(EventType::KeyDown, DIK_SPACE), false},
        {"--window-id 0x1234", EventOf(EventType::CloseRequested), true},
        {"/s", EventOf(EventType::Timer), false},
    };
    for (const InputCase& c : cases) {
        std::vector<std::string> argv{"scenic-saver"};
        std::string switches = c.switches;
        // Splits the tail on single spaces, so "--window-id 0x1234" becomes two arguments. When no
        // further space is found, end becomes the string size, which takes the last word and lets
        // start pass the end.
        for (size_t start = 0; start < switches.size();) {
            size_t end = switches.find(' ', start);
            end = end == std::string::npos ? switches.size() : end;
            argv.push_back(switches.substr(start, end - start));
            start = end + 1;
        }
        // Each case gets a fresh shell with no windows created, so nothing from one event carries
        // into the next.
        CSSWrapper shell(argv, nullptr);
        shell.HandleEvent(c.event);
        EXPECT_EQ(shell.QuitRequested(), c.stops) << c.switches << " event " << int(c.event.type);
    }
}

// A new shell per flag value starts its count of moves from nothing. Sixty-five moves never end
// the run; the sixty-sixth ends it only when exitOnMouseMove is set.
TEST(SaverShell, MouseMovesEndTheRunAtTheSixtySixthOnlyWhenAsked)
{
    for (bool exitOnMouseMove : {true, false}) {
        CSSWrapper shell({"scenic-saver", "/s"}, nullptr);
        shell.Config().current.exitOnMouseMove = exitOnMouseMove;
        for (int move = 1; move <= 65; ++move) {
            shell.HandleEvent(EventOf(platform::EventType::MouseMove));
        }
        EXPECT_FALSE(shell.QuitRequested());
        shell.HandleEvent(EventOf(platform::EventType::MouseMove));
        EXPECT_EQ(shell.QuitRequested(), exitOnMouseMove);
    }
}

// Stores gamma 150 under the shell's settings key before the window is created. Playback then
// shows brightness 150, and the Return key ends the run with brightness back at 100 and the video
// device released.
TEST(SaverShell, StopGivesTheDesktopItsGammaBack)
{
    TempConfigHome home;
    auto shell = MakeShell<CSSWrapper>({"/s"}, home, {Monitor("first", true, {0, 0, 320, 240})});
    {
        // Starts from the shell's current settings so that the stored copy differs only in gamma.
        SaverSettings stored = shell->Config().current;
        stored.gamma = 150;
        CRegistryStore store;
        ASSERT_TRUE(WriteSettingsToRegistry(store, shell->Config().KeyPath(), stored));
    }
    shell->CreateSaverWindow();
    ASSERT_TRUE(shell->StartPlayback());
    ASSERT_TRUE(g_VideoDevice.HasDevice());
    EXPECT_EQ(g_VideoDevice.Settings().brightness, 150);

    shell->HandleEvent(EventOf(platform::EventType::KeyDown, DIK_RETURN));
    EXPECT_TRUE(shell->QuitRequested());
    EXPECT_EQ(g_VideoDevice.Settings().brightness, 100);
    EXPECT_FALSE(g_VideoDevice.HasDevice());
}
