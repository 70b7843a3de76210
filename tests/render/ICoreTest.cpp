// The application framework driven message by message on the offscreen device.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TempWorkingDirectory.h"
#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "app/ICore.h"
#include "platform/Clock.h"
#include "platform/UiServices.h"
#include "platform/gpu/Device.h"

namespace {

// RecordingApp fills each ICore hook with a counter or a record, so a test can see which hooks the
// framework called and with what elapsed time. Render also clears and presents, and it adds one to
// frameCounter_ on every frame.
class RecordingApp : public ICore {
public:
    void SetupRenderStates() override { ++setups; }
    void Update(float milliseconds) override { updates.push_back(milliseconds); }
    void Render() override
    {
        g_VideoDevice.Clear(D3DCLEAR_TARGET, 0);
        g_VideoDevice.Present();
        frameCounter_ += 1.0f;
        // A closeAfter of 0 never closes. A value of 3 counts down on each Render and destroys the
        // window on the third frame, which is what ends Run's loop in the first test.
        if (closeAfter > 0 && --closeAfter == 0) {
            DestroyWindow();
        }
    }
    void OnDeviceLost() override { ++lost; }
    void OnDeviceRestored() override { ++restored; }

    // What Run does before its loop, without the loop.
    void StartWithoutLoop()
    {
        Init();
        SetupDevice();
        SetupRenderStates();
        LoadContent();
        // The time baseline is taken after LoadContent, so the first Frame measures only from
        // here.
        lastFrameTime_ = float(platform::TimeGetTime());
        loopRunning_ = true;
    }
    // Send hands the event straight to HandleMessage instead of the platform queue, so each
    // message is handled before Send returns.
    void Send(platform::EventType type, int x = 0, int y = 0, int timerId = 0)
    {
        platform::Event event;
        event.type = type;
        event.x = x;
        event.y = y;
        event.timerId = timerId;
        HandleMessage(event);
    }

    // These are the milliseconds given to each Update, in call order. The list stays empty for
    // frames skipped while the device is lost or being restored.
    std::vector<float> updates;
    int setups = 0;
    int lost = 0;
    int restored = 0;
    int closeAfter = 0;
};

// The fixture installs the headless UI and a manual clock reading 1000 before each test. The log
// and ini files the framework writes are read back through folder.
class ICoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::SetUiServices(&ui);
        platform::SetClock(&clock);
    }
    void TearDown() override
    {
        app.DestroyWindow();
        // Shutdown posts the quit message; it must not reach the next test's loop.
        platform::Event leftover;
        while (platform::PollEvent(leftover)) {
        }
        // The services are removed only after the queue is drained, in the reverse order of SetUp.
        platform::SetClock(nullptr);
        platform::SetUiServices(nullptr);
    }

    TempWorkingDirectory folder;
    platform::HeadlessUiServices ui;
    platform::ManualClock clock{1000};
    RecordingApp app;
};

TEST_F(ICoreTest, RunWritesTheLogAndSettingsFilesAndClosesInOrder)
{
    // The old text must be gone after Run: game.ini is expected to be left existing but empty.
    folder.Write("game.ini", "left over from an older version\n");
    app.closeAfter = 3;
    app.Init();
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(folder.Read("Log.txt"),
              "Log started\n\n\xD1reate D3D complete\nEnumerate Device List complete\n"
              "Creating D3DDevice successfull\n\nLog finished\n");
    EXPECT_TRUE(folder.Exists("game.ini"));
    EXPECT_EQ(folder.Read("game.ini"), "");
    std::string video = folder.Read("video.ini");
    // video.ini must hold exactly seven newline-ended lines, and its first four must be these, in
    // this order.
    EXPECT_EQ(std::count(video.begin(), video.end(), '\n'), 7);
    EXPECT_EQ(video.rfind("FullScreen=1\nWidth=800\nHeigth=600\nBitCount=32\n", 0), 0u) << video;
    // After Run returns, both the device and the log must be closed.
    EXPECT_FALSE(g_VideoDevice.HasDevice());
    EXPECT_FALSE(g_Log.IsOpen());
}

TEST_F(ICoreTest, StartUpCreatesAnEmptyGameIni)
{
    app.Init();
    EXPECT_TRUE(folder.Exists("game.ini"));
    EXPECT_EQ(folder.Read("game.ini"), "");
}

TEST_F(ICoreTest, DeviceCreationPlacesThePointerAtOneFifthOfTheScreen)
{
    app.StartWithoutLoop();
    const float* p = app.Pointer();
    const gpu::PresentParameters& pp = g_VideoDevice.PresentParameters();
    EXPECT_EQ(p[ICore::kScreenWidth], float(pp.backBufferWidth));
    EXPECT_EQ(p[ICore::kScreenHeight], float(pp.backBufferHeight));
    // The pointer starts at 0.2 of each axis, so an 800-wide back buffer gives a pixel X of 160.
    EXPECT_FLOAT_EQ(p[ICore::kPointerPixelX], 0.2f * float(pp.backBufferWidth));
    EXPECT_FLOAT_EQ(p[ICore::kPointerNormalX], 0.2f);
    EXPECT_FLOAT_EQ(p[ICore::kPointerNormalY], 0.2f);
    EXPECT_EQ(p[ICore::kPointerExtra], 2.25f);
}

TEST_F(ICoreTest, MouseMovesUpdateThePointerUnlessFrozen)
{
    app.StartWithoutLoop();
    app.Send(platform::EventType::Activated);
    const float width = app.Pointer()[ICore::kScreenWidth];
    const float height = app.Pointer()[ICore::kScreenHeight];
    int x = 0, y = 0;
    // The expected pixels use the device's own window-to-back-buffer mapping, so the test holds
    // whatever the window and back-buffer sizes are.
    g_VideoDevice.Device()->WindowToBackBuffer(400, 300, x, y);

    app.SetPointerFrozen(true);
    std::vector<float> before(app.Pointer(), app.Pointer() + ICore::kPointerValueCount);
    app.Send(platform::EventType::MouseMove, 400, 300);
    EXPECT_EQ(std::vector<float>(app.Pointer(), app.Pointer() + ICore::kPointerValueCount), before);

    app.SetPointerFrozen(false);
    app.Send(platform::EventType::MouseMove, 400, 300);
    EXPECT_EQ(app.Pointer()[ICore::kPointerPixelX], float(x));
    EXPECT_EQ(app.Pointer()[ICore::kPointerPixelY], float(y));
    // The normalised value is the pixel divided by the screen size. For example, x 320 on a width
    // of 800 gives 0.4.
    EXPECT_FLOAT_EQ(app.Pointer()[ICore::kPointerNormalX], float(x) / width);
    EXPECT_FLOAT_EQ(app.Pointer()[ICore::kPointerNormalY], float(y) / height);
}

TEST_F(ICoreTest, ElapsedTimeIsNeverNegativeAcrossATimerWrap)
{
    // The counter starts 16 below the 32-bit limit and then wraps to 5. The first Update must
    // receive 0 rather than a negative time.
    clock.Set(0xFFFFFFF0u);
    app.StartWithoutLoop();
    clock.Set(5);
    app.Frame();
    clock.Set(25);
    app.Frame();
    std::vector<float> expected = {0.0f, 20.0f};
    EXPECT_EQ(app.updates, expected);
}

TEST_F(ICoreTest, FramesPerSecondIsTheCountOfTheLastSecond)
{
    app.StartWithoutLoop();
    for (int i = 0; i < 3; ++i) {
        app.Frame();
    }
    // Frames alone leave the rate at 0 until the first one-second timer arrives.
    EXPECT_EQ(app.FramesPerSecond(), 0.0f);
    app.Send(platform::EventType::Timer, 0, 0, ICore::kSecondTimerId);
    EXPECT_EQ(app.FramesPerSecond(), 3.0f);
    for (int i = 0; i < 5; ++i) {
        app.Frame();
    }
    // A timer with any other id leaves the rate at 3, although five frames have been counted.
    app.Send(platform::EventType::Timer, 0, 0, 99);  // some other timer
    EXPECT_EQ(app.FramesPerSecond(), 3.0f);
    app.Send(platform::EventType::Timer, 0, 0, ICore::kSecondTimerId);
    EXPECT_EQ(app.FramesPerSecond(), 5.0f);
    // Each one-second timer copies the counter into the rate and then resets the counter to zero.
    EXPECT_EQ(app.FrameCounter(), 0.0f);
}

TEST_F(ICoreTest, LostDeviceSkipsFramesAndRestoreKeepsThePointerWhereItWas)
{
    app.StartWithoutLoop();
    app.Send(platform::EventType::Activated);
    gpu::Device* device = g_VideoDevice.Device();

    // A lost device makes Frame call OnDeviceLost and skip Update.
    device->SimulateCooperativeLevel(D3DERR_DEVICELOST);
    app.Frame();
    EXPECT_EQ(app.lost, 1);
    EXPECT_TRUE(app.updates.empty());

    const float normalX = app.Pointer()[ICore::kPointerNormalX];
    const float normalY = app.Pointer()[ICore::kPointerNormalY];
    // Switching to 1024x768 full screen while the device is lost makes the restore reset at the
    // new size.
    g_VideoDevice.SelectMode(1024, 768, 32, 0);
    g_VideoDevice.Settings().windowed = 0;
    device->SimulateCooperativeLevel(D3DERR_DEVICENOTRESET);
    clock.Advance(5000);
    app.Frame();
    EXPECT_EQ(app.restored, 1);
    // Setup runs twice, once at start and once after the restore. The restoring frame does no
    // Update either.
    EXPECT_EQ(app.setups, 2);
    EXPECT_TRUE(app.updates.empty());
    EXPECT_EQ(g_VideoDevice.PresentParameters().backBufferWidth, 1024);
    EXPECT_EQ(app.Pointer()[ICore::kScreenWidth], 1024.0f);
    // The normalised position survives the restore and the pixel position is recomputed from it.
    // For example, 0.2 on a width of 1024 gives 204.8.
    EXPECT_EQ(app.Pointer()[ICore::kPointerNormalX], normalX);
    EXPECT_EQ(app.Pointer()[ICore::kPointerNormalY], normalY);
    EXPECT_FLOAT_EQ(app.Pointer()[ICore::kPointerPixelX], normalX * 1024.0f);
    EXPECT_FLOAT_EQ(app.Pointer()[ICore::kPointerPixelY], normalY * 768.0f);

    // The time spent restoring is not handed on to the next frame.
    clock.Advance(16);
    app.Frame();
    ASSERT_EQ(app.updates.size(), 1u);
    EXPECT_EQ(app.updates[0], 16.0f);

    // The log is closed before its text is read back from the file.
    g_Log.Close();
    std::string log = folder.Read("Log.txt");
    EXPECT_NE(log.find("Restoring device.\nRestore state to complete.\n\n"), std::string::npos) << log;
}

}  // namespace
