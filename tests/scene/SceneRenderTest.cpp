// The scene drawing through the offscreen device: the editor grid and the selected node's box
// while editing, and nothing of either while playing.

#include <gtest/gtest.h>

#include <memory>

#include "FakeAdapterSource.h"
#include "SceneTestSupport.h"
#include "app/CVideoDevice.h"
#include "math/Matrix.h"
#include "math/Scalar.h"
#include "platform/UiServices.h"
#include "platform/Window.h"

namespace {

// Builds a hidden window and a device over a single fake adapter with an 800 by 600 mode, then
// sets a camera on the origin, so that each test can count pixels of one colour in a real back
// buffer.
class SceneRenderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Headless UI services are installed before the window is created, and TearDown removes
        // them only after the scene is reset and the device is released.
        platform::SetUiServices(&ui);
        platform::WindowOptions options;
        options.title = "scene";
        options.visible = false;
        window = platform::Window::Create(options, nullptr);
        ASSERT_NE(window, nullptr);
        std::vector<gpu::AdapterInfo> adapters{
            FakeAdapterSource::MakeAdapter(FakeAdapterSource::BothDepths({{800, 600}}))};
        // The adapter source is set before Initialize, and windowed mode is set after Initialize
        // and before CreateDevice; both calls return 0 on success.
        g_VideoDevice.SetAdapterSource(std::make_unique<FakeAdapterSource>(adapters));
        ASSERT_EQ(g_VideoDevice.Initialize(), 0);
        g_VideoDevice.Settings().windowed = 1;
        ASSERT_EQ(g_VideoDevice.CreateDevice(window.get()), 0);
        // The eye is at (0, 6, -12) looking at the origin with a 45 degree field of view (kPi /
        // 4). The 4:3 aspect matches the 800 by 600 buffer.
        g_VideoDevice.SetView(MatrixLookAtLH({0, 6, -12}, {0, 0, 0}, {0, 1, 0}));
        g_VideoDevice.SetProjection(MatrixPerspectiveFovLH(kPi / 4.0f, 4.0f / 3.0f, 0.1f, 100.0f));
    }
    void TearDown() override
    {
        g_Scene.Reset();
        g_VideoDevice.Release();
        platform::SetUiServices(nullptr);
    }

    // Pixels of exactly this colour after drawing the scene.
    int CountAfterRender(uint32_t rgb)
    {
        // Colour and depth are cleared to opaque black on every call, so a count never includes
        // pixels drawn by an earlier call. Render(true) is the editing-extras pass that the
        // runtime tests show adding the editor's drawing.
        g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000);
        g_VideoDevice.BeginScene();
        g_Scene.Render(true);
        g_VideoDevice.EndScene();
        gpu::Image image;
        EXPECT_TRUE(g_VideoDevice.Device()->ReadBackBuffer(image));
        int count = 0;
        for (uint32_t pixel : image.pixels) {
            // Alpha is masked off, so callers give 0xRRGGBB; for example, 0xFF808080 counts as
            // grey 0x808080.
            count += (pixel & 0xFFFFFF) == rgb ? 1 : 0;
        }
        return count;
    }

    scenetest::GlobalSceneFixture scene;
    platform::HeadlessUiServices ui;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry();
};

TEST_F(SceneRenderTest, GridAndSelectedBoxWhileEditingOnly)
{
    TNode* model = registry->CreateNode("Model");
    model->SetPosition(0.0f, 1.0f, 0.0f);
    g_Scene.AddNode(model);
    const uint32_t grey = 0x808080, dark = 0x404040, white = 0xFFFFFF;
    // The test takes grey and dark as the grid's two shades and white as the selection box. With
    // nothing selected, no white pixel may appear.
    EXPECT_GT(CountAfterRender(grey), 1000);
    EXPECT_GT(CountAfterRender(dark), 50);
    EXPECT_EQ(CountAfterRender(white), 0);

    // Selection alone brings the box. Clearing drawBounds hides it while the node stays selected,
    // and the flag is then restored so that play starts from a normal node.
    g_Scene.selectedNode = model;
    EXPECT_GT(CountAfterRender(white), 50);
    model->drawBounds = false;
    EXPECT_EQ(CountAfterRender(white), 0);
    model->drawBounds = true;

    // While playing, neither the grid nor the box may draw, even though selectedNode still points
    // at the model.
    g_Scene.Start();
    EXPECT_EQ(CountAfterRender(grey), 0);
    EXPECT_EQ(CountAfterRender(white), 0);
    g_Scene.Stop();
    g_Scene.selectedNode = nullptr;
    // The drawing leaves the transform and the stage it used as they were.
    EXPECT_EQ(g_VideoDevice.GetWorld(), Matrix::Identity());
    // After all these renders, the world transform must be identity again and stage 0's first
    // colour argument must be the texture again.
    EXPECT_EQ(g_VideoDevice.Device()->GetTextureStageState(0, D3DTSS_COLORARG1), D3DTA_TEXTURE);
}

}  // namespace
