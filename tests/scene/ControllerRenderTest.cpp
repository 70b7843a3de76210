// The controller's cross-fade on the offscreen device: the snapshot of the last frame laid over
// the new shot with the fade's weight, from fully the old picture to fully the new one; and the
// editor's drawing of camera tracks, which play never shows.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FakeAdapterSource.h"
#include "SceneTestSupport.h"
#include "app/CVideoDevice.h"
#include "app/EditorRenderStates.h"
#include "math/Scalar.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "nodes/logic/TNode_CameraTrack.h"
#include "nodes/logic/TNode_SaverController.h"
#include "nodes/logic/TNode_StaticCamera.h"
#include "platform/MsvcRand.h"
#include "platform/UiServices.h"
#include "platform/Window.h"

namespace {

class ControllerRenderTest : public testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    void SetUp() override
    {
        platform::SetUiServices(&ui);
        platform::WindowOptions options;
        options.title = "controller";
        options.width = kWidth;
        options.height = kHeight;
        options.visible = false;
        window = platform::Window::Create(options, nullptr);
        ASSERT_NE(window, nullptr);
        std::vector<gpu::AdapterInfo> adapters{
            FakeAdapterSource::MakeAdapter(FakeAdapterSource::BothDepths({{kWidth, kHeight}}))};
        g_VideoDevice.SetAdapterSource(std::make_unique<FakeAdapterSource>(adapters));
        ASSERT_EQ(g_VideoDevice.Initialize(), 0);
        g_VideoDevice.Settings().windowed = 1;
        ASSERT_EQ(g_VideoDevice.CreateDevice(window.get()), 0);
        g_TextureManager.SetDevice(g_VideoDevice.Settings().displayFormat, window.get());
        g_BufferManager.Init(window.get());
        // The saver's and the editor's standing states: stage 0 takes texture times diffuse.
        SetEditorRenderStates(g_VideoDevice, 0.7068583f, 0.5759587f);
        platform::SRand(5);
    }
    void TearDown() override
    {
        g_Scene.Reset();
        g_TextureManager.FreeAll();
        g_BufferManager.ReleaseAll();
        g_VideoDevice.Release();
        platform::SetUiServices(nullptr);
    }

    // The frame: cleared to `background`, then the scene's layers.
    gpu::Image Frame(uint32_t background)
    {
        g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background);
        g_VideoDevice.BeginScene();
        g_Scene.Render(true);
        g_VideoDevice.EndScene();
        gpu::Image image;
        EXPECT_TRUE(g_VideoDevice.Device()->ReadBackBuffer(image));
        return image;
    }
    static int CountPixels(const gpu::Image& image, const std::function<bool(int r, int g, int b)>& match)
    {
        int count = 0;
        for (uint32_t pixel : image.pixels) {
            count += match(int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)) ? 1 : 0;
        }
        return count;
    }
    static void ExpectEverywhere(const gpu::Image& image, int r, int g, int b, const char* what)
    {
        const int total = int(image.pixels.size());
        ASSERT_GT(total, 0);
        const int matching = CountPixels(image, [&](int pr, int pg, int pb) {
            return std::abs(pr - r) <= 2 && std::abs(pg - g) <= 2 && std::abs(pb - b) <= 2;
        });
        EXPECT_EQ(matching, total) << what << ": first pixel " << std::hex << image.pixels[0];
    }

    platform::HeadlessUiServices ui;
    std::unique_ptr<platform::Window> window;
    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

TEST_F(ControllerRenderTest, CrossFadeFromTheLastFrameOfTheShot)
{
    for (const char* name : {"First", "Second"}) {
        auto* camera = static_cast<TNode_StaticCamera*>(registry->CreateNode("StaticCamera"));
        camera->SetName(name);
        camera->time = 4.0f;
        g_Scene.AddNode(camera);
    }
    auto* controller = static_cast<TNode_SaverController*>(registry->CreateNode("SaverController"));
    g_Scene.AddNode(controller);
    ASSERT_GE(controller->fadeTexture, 0);
    ASSERT_GE(controller->quadBuffer, 0);
    g_Scene.Start();

    // The first shot: no fade, the frame is what the scene draws.
    ExpectEverywhere(Frame(0xFFFF0000), 255, 0, 0, "first shot");
    // Its last frame stays in the back buffer; the cut snapshots it.
    controller->shots[0].camera->remaining = 0.0f;
    g_Scene.Update(0.0f);
    ASSERT_EQ(controller->current, 1);
    ASSERT_FLOAT_EQ(controller->fade, 1.0f);

    // The new shot draws blue; the fade lays the red snapshot over it, thinning over 2 s.
    struct Step {
        float seconds;  // since the cut
        int red, blue;
    };
    const Step steps[] = {{0.0f, 255, 0}, {0.5f, 191, 64}, {1.0f, 127, 128}, {1.5f, 63, 192}, {2.0f, 0, 255}};
    float elapsed = 0.0f;
    for (const Step& step : steps) {
        g_Scene.Update(step.seconds - elapsed);
        elapsed = step.seconds;
        ExpectEverywhere(Frame(0xFF0000FF), step.red, 0, step.blue, "cross-fade");
    }
    // Play stopped: nothing of the fade is drawn (the editor's grid is).
    controller->fade = 1.0f;
    g_Scene.Stop();
    EXPECT_EQ(CountPixels(Frame(0xFF00FF00), [](int r, int g, int) { return r > 150 && g < 150; }), 0) << "stopped";
}

TEST_F(ControllerRenderTest, CameraTrackIsDrawnForTheEditorOnly)
{
    g_VideoDevice.SetView(MatrixLookAtLH({5, 8, -4}, {5, 0, 5}, {0, 1, 0}));
    g_VideoDevice.SetProjection(MatrixPerspectiveFovLH(kPi / 3.0f, 4.0f / 3.0f, 0.1f, 100.0f));
    auto* camera = static_cast<TNode_CameraTrack*>(registry->CreateNode("CameraTrack"));
    // Lifted off the editor's grid lines.
    camera->track.points[0].SetPosition({0.5f, 0.5f, 0.5f});
    camera->track.points[0].autoGenTangent = false;
    camera->track.InsertPoint(10.0f, 0.5f, 10.0f);
    camera->track.points[1].SetPosition({0.5f, 0.5f, 6.0f});
    camera->track.Rebuild();
    g_Scene.AddNode(camera);

    auto white = [](int r, int g, int b) { return r > 240 && g > 240 && b > 240; };
    auto yellow = [](int r, int g, int b) { return r > 240 && g > 240 && b < 40; };
    auto magenta = [](int r, int g, int b) { return r > 100 && b > 100 && g < 40; };
    const gpu::Image unselected = Frame(0xFF000000);
    EXPECT_EQ(CountPixels(unselected, white), 0) << "not drawn unless being edited";

    g_Scene.selectedNode = camera;
    const gpu::Image edited = Frame(0xFF000000);
    EXPECT_GT(CountPixels(edited, white), 60) << "the curve";
    EXPECT_GT(CountPixels(edited, yellow), 10) << "the handle line of point 0";
    EXPECT_GT(CountPixels(edited, magenta), 10) << "the selected point's marker";
    camera->track.points[0].UseTPoint = true;
    camera->track.points[0].tx = 6.0f;
    camera->track.points[0].tz = 0.5f;
    camera->track.Rebuild();
    auto red = [](int r, int g, int b) { return r > 240 && g < 40 && b < 40; };
    EXPECT_GT(CountPixels(Frame(0xFF000000), red), 10) << "the line to the look-at target";

    g_Scene.Start();
    EXPECT_EQ(CountPixels(Frame(0xFF000000), white), 0) << "never while playing";
}

}  // namespace
