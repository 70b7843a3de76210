// The video device facade on the offscreen GL device: creation rules, presenting, the
// editors' marker shapes.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "FakeAdapterSource.h"
#include "TempWorkingDirectory.h"
#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "math/Matrix.h"
#include "math/Scalar.h"
#include "platform/UiServices.h"
#include "platform/Window.h"

namespace {

// Each test gets its own temporary working directory, headless UI services and a hidden window.
// Members are destroyed in reverse order: video first, then window, ui and folder. So anything the
// device still holds is torn down while the window and UI services exist.
class VideoDeviceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The headless UI services are installed before the window is made and cleared only after
        // the device is released, so any message the device reports lands in ui. The fallback test
        // checks that ui received none.
        platform::SetUiServices(&ui);
        platform::WindowOptions options;
        options.title = "test";
        options.visible = false;
        window = platform::Window::Create(options, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        video.Release();
        platform::SetUiServices(nullptr);
    }

    // Builds one fake adapter from the given modes and desktop format and requires Initialize to
    // return 0. A failed ASSERT here only leaves this helper, and the calling test goes on.
    void InitializeWith(std::vector<gpu::DisplayMode> modes, D3DFORMAT desktop = D3DFMT_X8R8G8B8)
    {
        std::vector<gpu::AdapterInfo> adapters{FakeAdapterSource::MakeAdapter(std::move(modes), desktop)};
        video.SetAdapterSource(std::make_unique<FakeAdapterSource>(adapters));
        ASSERT_EQ(video.Initialize(), 0);
    }

    // A windowed 800x600 device looking at the origin from (0, 0, -5).
    void CreateWindowedDevice()
    {
        // With these modes and windowed set, the back buffer comes out 800x600, as the
        // twenty-four-bit desktop test checks. The camera sits 5 units in front of the origin.
        InitializeWith(FakeAdapterSource::BothDepths({{640, 480}, {800, 600}}));
        video.Settings().windowed = 1;
        ASSERT_EQ(video.CreateDevice(window.get()), 0);
        video.SetView(MatrixLookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}));
        // A 45-degree field of view with a far plane at 100. The depth clamp test relies on that
        // far distance. Lighting is turned off so the marker colours are drawn as given.
        video.SetProjection(MatrixPerspectiveFovLH(kPi / 4.0f, 4.0f / 3.0f, 0.1f, 100.0f));
        video.SetRenderState(D3DRS_LIGHTING, 0);
    }

    // Uses EXPECT rather than ASSERT, so a failed read still returns an empty image and the test
    // keeps running.
    gpu::Image ReadBack()
    {
        gpu::Image image;
        EXPECT_TRUE(video.Device()->ReadBackBuffer(image));
        return image;
    }

    TempWorkingDirectory folder;
    platform::HeadlessUiServices ui;
    std::unique_ptr<platform::Window> window;
    CVideoDevice video;
};

int Red(uint32_t argb) { return int((argb >> 16) & 0xFF); }
int Green(uint32_t argb) { return int((argb >> 8) & 0xFF); }
int Blue(uint32_t argb) { return int(argb & 0xFF); }

// Extract one 8-bit channel from a packed ARGB pixel. For example, 0xFF7D0000 gives Red 125, Green
// 0 and Blue 0.
TEST_F(VideoDeviceTest, WindowedDeviceOnATwentyFourBitDesktopUsesSixteenBitColour)
{
    // A windowed device on an R8G8B8 desktop is expected to get an R5G6B5 back buffer at the
    // largest listed mode.
    InitializeWith(FakeAdapterSource::BothDepths({{640, 480}, {800, 600}}), D3DFMT_R8G8B8);
    video.Settings().windowed = 1;
    ASSERT_EQ(video.CreateDevice(window.get()), 0);
    EXPECT_EQ(video.PresentParameters().backBufferFormat, D3DFMT_R5G6B5);
    EXPECT_TRUE(video.PresentParameters().windowed);
    EXPECT_EQ(video.PresentParameters().backBufferWidth, 800);
    EXPECT_EQ(video.PresentParameters().backBufferHeight, 600);
}

TEST_F(VideoDeviceTest, ModeThatCannotBeCreatedFallsBackToSafeMode)
{
    // The log is opened inside the temporary folder so the fallback message can be read back from
    // Log.txt afterwards.
    g_Log.Open("Log.txt");
    // The only mode offered is 40000x30000, and settings take it as the width. Creation is still
    // expected to succeed, quietly falling back to 640x480 with 16-bit colour and a D16 depth
    // buffer. The fallback is recorded only in the log and shows no UI message.
    InitializeWith({{40000, 30000, D3DFMT_X8R8G8B8, 60}});
    ASSERT_EQ(video.Settings().width, 40000);
    ASSERT_EQ(video.CreateDevice(window.get()), 0);
    g_Log.Close();
    const gpu::PresentParameters& pp = video.PresentParameters();
    EXPECT_EQ(pp.backBufferWidth, 640);
    EXPECT_EQ(pp.backBufferHeight, 480);
    EXPECT_EQ(pp.backBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(pp.depthStencilFormat, D3DFMT_D16);
    EXPECT_NE(folder.Read("Log.txt").find("Cant create HAL D3D_Device, try use safe mode.\n"), std::string::npos);
    EXPECT_TRUE(ui.Messages().empty());
}

// Traced: Present swaps once and leaves parity 1, then PresentIfOdd swaps again and resets parity
// to 0 (start + 2). Two more Presents make start + 4 with parity even, so the final PresentIfOdd
// adds no swap.
TEST_F(VideoDeviceTest, PresentIfOddPresentsOnlyAfterAnOddNumberOfPresents)
{
    CreateWindowedDevice();
    gpu::Device* device = video.Device();
    const int start = device->SwapCount();
    video.Present();
    EXPECT_EQ(video.PresentParity(), 1);
    video.PresentIfOdd();
    EXPECT_EQ(device->SwapCount(), start + 2);
    EXPECT_EQ(video.PresentParity(), 0);
    video.Present();
    video.Present();
    video.PresentIfOdd();
    EXPECT_EQ(device->SwapCount(), start + 4);
}

// The world is set to a translation, yet the sphere is drawn at the origin and is checked at the
// centre pixel. The world must come back unchanged afterwards. The corner pixel at (10, 10) must
// stay the cleared black.
TEST_F(VideoDeviceTest, SphereIsShadedTintedAndLeavesTheStatesAsDocumented)
{
    CreateWindowedDevice();
    const Matrix world = MatrixTranslation(1, 2, 3);
    video.SetWorld(world);
    video.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000);
    video.DrawSphere(0, 0, 0, 1.0f, D3DColorArgb(255, 255, 0, 0));
    gpu::Image image = ReadBack();
    // The front of the sphere faces away from the light: grey level 125, tinted red.
    uint32_t centre = image.At(400, 300);
    EXPECT_NEAR(Red(centre), 125, 2);
    EXPECT_EQ(Green(centre), 0);
    EXPECT_EQ(Blue(centre), 0);
    EXPECT_EQ(image.At(10, 10) & 0xFFFFFF, 0u);

    // The states that DrawSphere is expected to leave behind: texture times diffuse on stage 0,
    // blending off, and DESTBLEND set to ONE.
    gpu::Device* device = video.Device();
    EXPECT_EQ(device->GetTextureStageState(0, D3DTSS_COLORARG1), D3DTA_TEXTURE);
    EXPECT_EQ(device->GetTextureStageState(0, D3DTSS_COLORARG2), D3DTA_DIFFUSE);
    EXPECT_EQ(device->GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(device->GetRenderState(D3DRS_DESTBLEND), DWORD(D3DBLEND_ONE));
    EXPECT_EQ(video.GetWorld(), world);
}

TEST_F(VideoDeviceTest, CircleSegmentsNearerThanTheCentreTakeTheNearColour)
{
    CreateWindowedDevice();
    // Look down at a horizontal circle from above and behind: its near half is lower on screen.
    video.SetView(MatrixLookAtLH({0, 3, -5}, {0, 0, 0}, {0, 1, 0}));
    video.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000);
    const D3DCOLOR nearColour = 0xFF00FF00, farColour = 0xFF0000FF;
    video.DrawCircle(0, 0, 0, 1.0f, 1, nearColour, farColour, true);
    gpu::Image image = ReadBack();

    // The circle centre is projected to normalized device coordinates and turned into a row. NDC y
    // points up while rows go down, so y = 0 maps to row (1 - 0) * 0.5 * 600 = 300.
    Vec3 centre = Vec3TransformCoord(Vec3{0, 0, 0}, video.GetView() * video.GetProjection());
    const float centreRow = (1.0f - centre.y) * 0.5f * float(image.height);
    int nearBelow = 0, nearAbove = 0, farBelow = 0, farAbove = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = image.At(x, y) & 0xFFFFFF;
            bool below = float(y) > centreRow;
            if (p == (nearColour & 0xFFFFFF)) {
                (below ? nearBelow : nearAbove)++;
            } else if (p == (farColour & 0xFFFFFF)) {
                (below ? farBelow : farAbove)++;
            }
        }
    }
    EXPECT_GT(nearBelow, 50);
    EXPECT_GT(farAbove, 50);
    // A few wrongly coloured pixels are tolerated near the centre row, up to a quarter of the
    // majority count.
    EXPECT_LT(nearAbove, nearBelow / 4);
    EXPECT_LT(farBelow, farAbove / 4);
    EXPECT_EQ(video.Device()->GetRenderState(D3DRS_ZFUNC), DWORD(D3DCMP_LESSEQUAL));

    // Without depth colouring every segment is far-coloured.
    video.Clear(D3DCLEAR_TARGET, 0xFF000000);
    // With depth colouring off, not a single near-coloured pixel may appear.
    video.DrawCircle(0, 0, 0, 1.0f, 1, nearColour, farColour, false);
    gpu::Image flat = ReadBack();
    int nearPixels = 0;
    for (uint32_t p : flat.pixels) {
        nearPixels += (p & 0xFFFFFF) == (nearColour & 0xFFFFFF);
    }
    EXPECT_EQ(nearPixels, 0);
}

// The rectangle arguments are x, y, width and height as fractions of the viewport. The right edge
// is 100 + 400 * (0.25 + 0.5) = 400 and the bottom edge is 50 + 200 * (0.5 + 0.25) = 200.
TEST_F(VideoDeviceTest, ScreenRectangleLinesLandOnViewportFractions)
{
    CreateWindowedDevice();
    video.SetViewport(100, 50, 400, 200);
    video.Clear(D3DCLEAR_TARGET, 0xFF000000);
    video.DrawScreenRect(0.25f, 0.5f, 0.5f, 0.25f, 0xFFFFFFFF);
    gpu::Image image = ReadBack();
    // Corners: (100 + 400 * 0.25, 50 + 200 * 0.5) = (200, 150) to (400, 200).
    EXPECT_EQ(image.At(300, 150) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.At(300, 200) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.At(200, 175) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.At(400, 175) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.At(300, 175) & 0xFFFFFF, 0u);
}

TEST_F(VideoDeviceTest, OcclusionQueriesCountVisiblePixelsAndIgnoreBadIndices)
{
    CreateWindowedDevice();
    int query = video.CreateQuery();
    video.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000);
    // The viewport is set to the full 800x600 so the rectangle covers a tenth of the screen on
    // each side.
    video.SetViewport(0, 0, 800, 600);
    video.BeginQuery(query);
    video.DrawScreenRect(0.0f, 0.0f, 0.1f, 0.1f, 0xFFFFFFFF);
    video.EndQuery(query);
    EXPECT_GT(video.QueryResult(query), 0u);
    // An index of -1, or one never created, reads as 0. Beginning and ending query -1 must simply
    // do nothing.
    EXPECT_EQ(video.QueryResult(-1), 0u);
    EXPECT_EQ(video.QueryResult(query + 5), 0u);
    video.BeginQuery(-1);
    video.EndQuery(-1);
}

TEST_F(VideoDeviceTest, PolledQueriesNeverWaitAndFreedIndicesAreReused)
{
    CreateWindowedDevice();
    ASSERT_TRUE(video.OcclusionQueriesSupported());
    const int query = video.CreateQuery();
    uint32_t pixels = 12345;
    // Polling a query that was never issued returns false and leaves the out value untouched.
    EXPECT_FALSE(video.PollQuery(query, pixels)) << "never issued: no answer";
    EXPECT_EQ(pixels, 12345u) << "and nothing written";
    video.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000);
    video.SetViewport(0, 0, 800, 600);
    video.BeginQuery(query);
    video.DrawScreenRect(0.0f, 0.0f, 0.1f, 0.1f, 0xFFFFFFFF);
    video.EndQuery(query);
    bool answered = false;
    // The answer comes when the device has drawn; asking never waits for it.
    for (int attempt = 0; attempt < 2000 && !answered; ++attempt) {
        answered = video.PollQuery(query, pixels);
        if (!answered) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ASSERT_TRUE(answered);
    EXPECT_GT(pixels, 0u);
    EXPECT_FALSE(video.PollQuery(-1, pixels));

    // After release, the index answers nothing, and the next CreateQuery hands back the same
    // index.
    video.ReleaseQuery(query);
    EXPECT_FALSE(video.PollQuery(query, pixels)) << "a freed index answers nothing";
    EXPECT_EQ(video.CreateQuery(), query) << "the freed index is used again";
}

TEST_F(VideoDeviceTest, TheEnvironmentTurnsQueriesAndPixelShader2Off)
{
    CreateWindowedDevice();
    EXPECT_TRUE(video.PixelShaderSupported(2, 0));
    // The device is released so that the second creation reads the environment afresh.
    video.Release();

    // The variables are read when the device is created. The flags still hold after they are unset
    // again.
    setenv("MORVEL_NO_OCCLUSION_QUERIES", "1", 1);
    setenv("MORVEL_NO_PIXEL_SHADER_2", "1", 1);
    CreateWindowedDevice();
    unsetenv("MORVEL_NO_OCCLUSION_QUERIES");
    unsetenv("MORVEL_NO_PIXEL_SHADER_2");
    EXPECT_FALSE(video.OcclusionQueriesSupported());
    EXPECT_FALSE(video.PixelShaderSupported(2, 0));
    EXPECT_TRUE(video.PixelShaderSupported(1, 4));
    // With queries disabled, CreateQuery still returns a non-negative index, but polling never
    // answers and the result reads 0.
    const int query = video.CreateQuery();
    EXPECT_GE(query, 0) << "an index all the same";
    video.BeginQuery(query);
    video.EndQuery(query);
    uint32_t pixels = 0;
    EXPECT_FALSE(video.PollQuery(query, pixels));
    EXPECT_EQ(video.QueryResult(query), 0u);
}

// The sphere is centred at z = 150 with radius 30, so it spans z 120 to 180, entirely past the far
// plane at 100. It is drawn once without the clamp and once with it.
TEST_F(VideoDeviceTest, DepthClampKeepsWhatLiesBeyondTheFarPlane)
{
    CreateWindowedDevice();
    // The far plane is at 100; the sphere lies at 150.
    for (DWORD clamp : {0u, 1u}) {
        video.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000);
        video.SetRenderState(D3DRS_DEPTHCLAMP_EXT, clamp);
        video.DrawSphere(0.0f, 0.0f, 150.0f, 30.0f, 0xFFFFFFFF);
        // The clamp is switched back off right after drawing so it does not carry into the next
        // pass or the read-back.
        video.SetRenderState(D3DRS_DEPTHCLAMP_EXT, 0);
        gpu::Image image = ReadBack();
        int lit = 0;
        // Every fourth pixel in each direction is sampled, 200 x 150 = 30000 samples, and any
        // non-black one counts as lit.
        for (int y = 0; y < 600; y += 4) {
            for (int x = 0; x < 800; x += 4) {
                lit += (image.At(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
            }
        }
        if (clamp) {
            EXPECT_GT(lit, 0) << "clamped: drawn";
        } else {
            EXPECT_EQ(lit, 0) << "clipped away";
        }
    }
}

}  // namespace
