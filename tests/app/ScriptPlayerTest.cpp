// Scripts played into an application on the offscreen device, frame by frame: what each frame
// reads of the keyboard, the mouse, the pointer and typed text; the clock's steps; pictures of
// the frame as shown; answers for dialogs; and how a run ends.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Accepted.h"
#include "PngPicture.h"
#include "TempWorkingDirectory.h"
#include "app/CInput.h"
#include "app/CInputScript.h"
#include "app/CScriptPlayer.h"
#include "app/CVideoDevice.h"
#include "app/ICore.h"
#include "app/ScriptKeyNames.h"
#include "platform/Clock.h"
#include "platform/InputSource.h"
#include "platform/KeyCodes.h"
#include "platform/UiServices.h"

namespace {

// The screen the test application runs on; Play checks that the application read this size, and
// every expected pointer position below is a widget rectangle's centre scaled to it.
constexpr int kScreenWidth = 800, kScreenHeight = 600;

// Writes down what each frame read, in a few words: "p=400,375 moved=240,255 L +ctrl held=ctrl".
// The pointer shows when it moved; keys as their transitions (+ down, - up) and those held.
class RecordingApp : public ICore {
public:
    // Widget rectangles by name, as fractions of the screen (left, top, width, height); the player
    // aims at the centre, so IDB_Go {0.25, 0.5, 0.5, 0.25} lands at (0.5 × 800, 0.625 × 600) =
    // (400, 375).
    std::map<std::string, TScreenRect> widgets;
    // Runs at the end of each Update, after the frame has been written down, so anything it
    // injects can only show in later frames.
    std::function<void(RecordingApp&)> duringFrame;
    std::vector<std::string> frames;
    std::vector<float> elapsed;
    std::vector<uint32_t> times;
    float screenWidth = 0.0f, screenHeight = 0.0f;

    // Unknown names give no rectangle, which the player reports as "no visible widget" and fails
    // the run on.
    std::optional<TScreenRect> VisibleWidgetRect(const std::string& name) override
    {
        auto found = widgets.find(name);
        return found == widgets.end() ? std::nullopt : std::optional<TScreenRect>(found->second);
    }
    // Remembers where the pointer starts, so the first frame reports p= only if the script moved
    // it away from there.
    void LoadContent() override
    {
        screenWidth = pointer_[kScreenWidth];
        screenHeight = pointer_[kScreenHeight];
        lastX_ = pointer_[kPointerPixelX];
        lastY_ = pointer_[kPointerPixelY];
    }
    void Update(float milliseconds) override
    {
        elapsed.push_back(milliseconds);
        times.push_back(platform::TimeGetTime());
        frames.push_back(Describe());
        if (duringFrame) {
            duringFrame(*this);
        }
    }
    // Each frame its own shade of red, so that a picture tells which frame it shows.
    void Render() override
    {
        if (!g_VideoDevice.HasDevice()) {
            return;  // closed during the frame
        }
        // Red is ten times the number of frames updated so far: the first frame is drawn in red 10
        // and the third in 30, which is how the picture test tells frames apart.
        g_VideoDevice.Clear(D3DCLEAR_TARGET, D3DCOLOR(0xFF000000u | (10u * uint32_t(frames.size())) << 16));
        g_VideoDevice.Present();
        // frameCounter_ belongs to ICore; it is bumped only after a frame is presented, so a frame
        // whose window closed is not counted.
        frameCounter_ += 1.0f;
    }
    // Feeds a desktop event through the same HandleMessage the window would use, to check that a
    // playing script ignores it.
    void Send(platform::EventType type, int x = 0, int y = 0)
    {
        platform::Event event;
        event.type = type;
        event.x = x;
        event.y = y;
        HandleMessage(event);
    }

private:
    // Parts appear in a fixed order: pointer, movement, buttons, this frame's key transitions in
    // arrival order, held keys, then typed text; an idle frame gives the empty string.
    std::string Describe()
    {
        std::string line;
        const auto add = [&line](const std::string& part) { line += (line.empty() ? "" : " ") + part; };
        // Reports the position only when it differs from the last one reported, so a held button
        // alone gives "L" with no p=.
        if (pointer_[kPointerPixelX] != lastX_ || pointer_[kPointerPixelY] != lastY_) {
            lastX_ = pointer_[kPointerPixelX];
            lastY_ = pointer_[kPointerPixelY];
            add("p=" + std::to_string(int(lastX_)) + "," + std::to_string(int(lastY_)));
        }
        // Movement is the input's own per-frame delta, separate from the position change above; a
        // move from (160, 120) to (400, 375) gives moved=240,255.
        if (g_Input.MouseDeltaX() != 0.0f || g_Input.MouseDeltaY() != 0.0f) {
            add("moved=" + std::to_string(int(g_Input.MouseDeltaX())) + "," +
                std::to_string(int(g_Input.MouseDeltaY())));
        }
        if (g_Input.MouseButton(0)) {
            add("L");
        }
        if (g_Input.MouseButton(1)) {
            add("R");
        }
        for (int i = 0; i < g_Input.EventCount(); ++i) {
            const platform::KeyEvent& key = g_Input.Event(i);
            add((key.down ? "+" : "-") + std::string(ScriptNameOfKey(key.key)));
        }
        std::string held;
        // Held keys are listed by ascending key code, not press order, which is why hold shift+w
        // shows held=w,shift; code 0 is skipped.
        for (int key = 1; key < platform::kKeyCodeCount; ++key) {
            if (g_Input.Key(key, CInput::kHeld)) {
                held += (held.empty() ? "" : ",") + std::string(ScriptNameOfKey(key));
            }
        }
        if (!held.empty()) {
            add("held=" + held);
        }
        if (!g_Input.TypedText().empty()) {
            add("text=\"" + g_Input.TypedText() + "\"");
        }
        return line;
    }

    float lastX_ = 0.0f, lastY_ = 0.0f;
};

// Results of one Play; status stays -1 and the lists stay empty when the script is rejected before
// running.
struct Played {
    int status = -1;
    std::vector<std::string> frames;
    std::vector<float> elapsed;
    std::vector<uint32_t> times;
    float framesPerSecond = 0.0f;
    std::string errors;
};

class ScriptPlayerTest : public testing::Test {
protected:
    // Dialog answers are cleared in both SetUp and TearDown, so answers queued by one test's
    // script never reach another test.
    void SetUp() override
    {
        platform::SetUiServices(&ui);
        platform::ClearDialogAnswers();
    }
    void TearDown() override
    {
        platform::ClearDialogAnswers();
        platform::SetUiServices(nullptr);
    }

    // Plays `text` as "script.txt" in a fresh application to its end.
    Played Play(const std::string& text, const std::function<void(RecordingApp&)>& prepare = {})
    {
        Played played;
        // A script that fails to parse is already reported by the EXPECT below; returning early
        // skips running the application.
        Parsed<TInputScript> script = ReadInputScript(BytesOf(text));
        EXPECT_TRUE(Accepted(script)) << text;
        if (!script) {
            return played;
        }
        RecordingApp app;
        app.widgets = {{"IDB_Go", {0.25f, 0.5f, 0.5f, 0.25f}}, {"IDE_Name", {0.0f, 0.0f, 0.1f, 0.1f}}};
        // The hook is installed before PlayScript and Init, so it is already in place for the
        // first frame.
        if (prepare) {
            prepare(app);
        }
        // During the run the player stands in for the clock and the input, which are given back
        // afterwards (see the last test).
        app.PlayScript(std::make_unique<CScriptPlayer>("script.txt", std::move(*script)));
        app.Init();
        // Stderr is captured around Run alone, so errors holds just what was printed while
        // playing.
        testing::internal::CaptureStderr();
        played.status = app.Run();
        played.errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(app.screenWidth, float(kScreenWidth)) << "the expected pointer positions assume this screen";
        EXPECT_EQ(app.screenHeight, float(kScreenHeight));
        // Every run, whether the script ended, quit, failed or the application closed itself, must
        // leave the loop stopped and the device gone.
        EXPECT_FALSE(app.LoopRunning());
        EXPECT_FALSE(g_VideoDevice.HasDevice()) << "the run ends with the window closed";
        played.frames = app.frames;
        played.elapsed = app.elapsed;
        played.times = app.times;
        played.framesPerSecond = app.FramesPerSecond();
        app.DestroyWindow();
        return played;
    }

    // Temporary working directory, so shot files are written there and read back from it.
    TempWorkingDirectory folder;
    platform::HeadlessUiServices ui;
};

TEST_F(ScriptPlayerTest, EachCommandGivesItsInputFrameByFrame)
{
    // The pointer starts at a fifth of the screen, (160, 120); IDB_Go's centre is (400, 375).
    const struct {
        const char* script;
        std::vector<std::string> frames;
    } cases[] = {
        {"wait 3", {"", "", ""}},
        {"wait 0\nwait 1", {""}},
        // A click holds its button two frames and releases it in a third.
        {"click IDB_Go", {"p=400,375 moved=240,255 L", "L", ""}},
        {"rclick IDB_Go", {"p=400,375 moved=240,255 R", "R", ""}},
        {"dclick IDB_Go", {"p=400,375 moved=240,255 L", "L", "", "L", "L", ""}},
        {"click IDE_Name\nclick IDB_Go", {"p=40,30 moved=-120,-90 L", "L", "", "p=400,375 moved=360,345 L", "L", ""}},
        // Moves are reported as movement too; buttons go where the pointer is.
        {"move 10 20\ndown left\nup left\ndown right\nmove 30 20\nup right",
         {"p=10,20 moved=-150,-100", "L", "", "R", "p=30,20 moved=20,0 R", ""}},
        // Keys go down together in one frame, in order, and up the other way round in the next.
        {"key ctrl+s", {"+ctrl +s held=ctrl,s", "-s -ctrl"}},
        {"key f11\nkey kpenter", {"+f11 held=f11", "-f11", "+kpenter held=kpenter", "-kpenter"}},
        {"hold shift+w 3", {"+shift +w held=w,shift", "held=w,shift", "held=w,shift", "-w -shift"}},
        {"type Hello, world!\ntype  again", {"text=\"Hello, world!\"", "text=\" again\""}},
        // Answers and pictures take no frame of their own.
        {"answer confirm yes\nwait 1\nanswer open a.xml", {""}},
        {"wait 1\nshot a.png\nshot b.png\nwait 1", {"", ""}},
        // The first picture waits for a frame to be shown.
        {"shot first.png", {""}},
        // Quitting ends the run where it stands.
        {"wait 2\nquit\nwait 5", {"", ""}},
        {"quit\nwait 5", {}},
        {"", {}},
    };
    // Each case runs in a fresh application; a second click moves from IDE_Name's centre (40, 30)
    // to (400, 375), giving moved=360,345, and wait 0 adds no frame.
    for (const auto& c : cases) {
        const Played played = Play(c.script);
        EXPECT_EQ(played.status, 0) << c.script;
        EXPECT_EQ(played.frames, c.frames) << c.script;
        EXPECT_EQ(played.errors, "") << c.script;
    }
}

// Assumes 300 characters exceed kMaxTextPerRead but fit in two reads: the first frame gets exactly
// kMaxTextPerRead characters, the second the rest.
TEST_F(ScriptPlayerTest, LongTextIsTypedOverAsManyFramesAsAFrameCanRead)
{
    const std::string text(300, 'x');
    const Played played = Play("type " + text);
    const std::vector<std::string> frames = {"text=\"" + text.substr(0, platform::kMaxTextPerRead) + "\"",
                                             "text=\"" + text.substr(platform::kMaxTextPerRead) + "\""};
    EXPECT_EQ(played.frames, frames);
}

// Frame n is shown at n × 1000 / 60 ms rounded to nearest: 16.67 gives 17, 33.33 gives 33, 50 is
// exact and frame 60 lands on 1000, so steps of 16 and 17 add up with no error over ten seconds.
TEST_F(ScriptPlayerTest, TheClockStepsASixtiethOfASecondAFrameWithoutDrift)
{
    const Played played = Play("wait 600");
    ASSERT_EQ(played.times.size(), 600u);
    EXPECT_EQ(played.times[0], 17u);
    EXPECT_EQ(played.times[1], 33u);
    EXPECT_EQ(played.times[2], 50u);
    EXPECT_EQ(played.times[59], 1000u);
    EXPECT_EQ(played.times[599], 10000u);
    float total = 0.0f;
    for (const float step : played.elapsed) {
        EXPECT_TRUE(step == 16.0f || step == 17.0f) << step;
        total += step;
    }
    EXPECT_EQ(total, 10000.0f);
    EXPECT_EQ(played.framesPerSecond, 60.0f) << "the frame rate counts seconds of script time";
    // FrameTime is checked far along too: six million frames are exactly 100,000,000 ms.
    EXPECT_EQ(CScriptPlayer::FrameTime(6000000), 100000000u);
}

// Every frame the hook presses key A and the left button and sends a pointer move, yet the frames
// show only the script's own move from (160, 120) to (50, 60).
TEST_F(ScriptPlayerTest, DesktopInputIsIgnoredWhileAScriptPlays)
{
    const Played played = Play("wait 1\nmove 50 60\nwait 1", [](RecordingApp& app) {
        app.duringFrame = [](RecordingApp& a) {
            a.Send(platform::EventType::MouseMove, 5, 5);
            platform::SimulateKey(DIK_A, true);
            platform::SimulateMouseButton(0, true);
        };
    });
    const std::vector<std::string> frames = {"", "p=50,60 moved=-110,-60", ""};
    EXPECT_EQ(played.frames, frames);
    // The simulated key and button are released so they are not left held for later tests.
    platform::SimulateKey(DIK_A, false);
    platform::SimulateMouseButton(0, false);
}

TEST_F(ScriptPlayerTest, AnswersAreQueuedForTheDialogsInOrder)
{
    Play("answer confirm no\nanswer save out/scene.xml\nanswer open in.xml");
    // Play only queues the three answers; none is used during the run, and each later dialog call
    // takes the next one off the queue.
    EXPECT_EQ(platform::QueuedDialogAnswerCount(), 3u);
    EXPECT_EQ(platform::AskQuestion("Save changes?", "Scene"), platform::Answer::No);
    EXPECT_EQ(platform::SaveFileDialog({}), std::optional<std::string>("out/scene.xml"));
    EXPECT_EQ(platform::OpenFileDialog({}), std::optional<std::string>("in.xml"));
    // The answers came from the queue, so the headless UI services recorded no question.
    EXPECT_TRUE(ui.Questions().empty()) << "no dialog was asked for real";
}

TEST_F(ScriptPlayerTest, APictureShowsTheLastFrameDrawn)
{
    // first.png waits for frame 1 (red 10); wait 2 adds frames 2 and 3 (red 30); the click's three
    // frames end at frame 6 (red 60).
    const Played played = Play("shot first.png\nwait 2\nshot third.png\nclick IDB_Go\nshot sixth.png");
    ASSERT_EQ(played.status, 0);
    const struct {
        const char* file;
        unsigned char red;
    } pictures[] = {{"first.png", 10}, {"third.png", 30}, {"sixth.png", 60}};
    for (const auto& p : pictures) {
        PngPicture picture;
        ASSERT_TRUE(picture.Load(folder.Path() + "/" + p.file)) << p.file;
        EXPECT_EQ(picture.width, kScreenWidth);
        EXPECT_EQ(picture.height, kScreenHeight);
        // Two corners and the middle, so the whole picture, not one spot, must carry the frame's
        // colour.
        for (const auto& [x, y] : {std::pair{0, 0}, {kScreenWidth - 1, kScreenHeight - 1}, {400, 300}}) {
            const unsigned char* rgb = picture.At(x, y);
            EXPECT_EQ(int(rgb[0]), p.red) << p.file << " at " << x << "," << y;
            EXPECT_EQ(int(rgb[1]), 0);
            EXPECT_EQ(int(rgb[2]), 0);
        }
    }
}

TEST_F(ScriptPlayerTest, ALineThatCannotBeCarriedOutNamesItselfAndEndsWithStatusTwo)
{
    const struct {
        const char* script;
        size_t frames;
        const char* message;
    } cases[] = {
        {"wait 2\n\nclick IDB_Gone\nwait 5", 2, "script.txt line 3: no visible widget \"IDB_Gone\"\n"},
        {"dclick Hidden", 0, "script.txt line 1: no visible widget \"Hidden\"\n"},
        {"wait 1\nshot no/such/folder/x.png\nwait 5", 1, "script.txt line 2: cannot write no/such/folder/x.png\n"},
    };
    for (const auto& c : cases) {
        const Played played = Play(c.script);
        EXPECT_EQ(played.status, CScriptPlayer::kFailureStatus) << c.script;
        EXPECT_EQ(played.frames.size(), c.frames) << c.script;
        EXPECT_EQ(played.errors, c.message);
    }
}

// The window is destroyed during frame 2; the run stops there with status 0 though ten more waits
// remain, and the clock and input source are the same objects as before Play.
TEST_F(ScriptPlayerTest, TheApplicationClosingItselfEndsTheRunAndGivesTheClockAndInputBack)
{
    platform::IClock* clockBefore = &platform::Clock();
    platform::IInputSource* inputBefore = &platform::InputSource();
    const Played played = Play("wait 3\nwait 10", [](RecordingApp& app) {
        app.duringFrame = [](RecordingApp& a) {
            if (a.frames.size() == 2) {
                a.DestroyWindow();
            }
        };
    });
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.frames.size(), 2u);
    EXPECT_EQ(&platform::Clock(), clockBefore);
    EXPECT_EQ(&platform::InputSource(), inputBefore);
}

}  // namespace
