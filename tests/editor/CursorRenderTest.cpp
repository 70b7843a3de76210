// The transform cursor and the editor's extras drawn on the offscreen device: each axis in its
// colour and the flagged one in yellow, the far halves of the rings in grey, the dim pass seen
// through what lies in front and the full pass not, nothing while disabled, and the grid, the
// selected node's box and its cursor over the scene.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "EditorBench.h"
#include "SceneDevice.h"
#include "TempWorkingDirectory.h"
#include "app/CVideoDevice.h"
#include "app/EditorRenderStates.h"
#include "editor/CSceneEditor.h"
#include "editor/CTransformCursor.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;
constexpr uint32_t kYellow = 0xFFFFFF00u, kGrey = 0xFF777777u, kWhite = 0xFFFFFFFFu;
// Enough pixels of a colour to be a line and not a stray one.
constexpr int kLine = 20;

class CursorRenderTest : public testing::Test {
protected:
    void SetUp() override
    {
        device.Open(folder.Path(), "cursor", kWidth, kHeight);
        if (HasFatalFailure()) {
            return;
        }
        SetEditorRenderStates(g_VideoDevice, 0.9308423f, 0.6981317f);
        g_VideoDevice.SetView(editortest::LookFrom({6.0f, 5.0f, -10.0f}, {0.0f, 0.0f, 0.0f}));
        cursor.Reset();
        cursor.CreateBuffers();
    }

    // How many pixels of each colour a frame drawn by `draw` has; depth cleared to `depth`.
    std::map<uint32_t, int> Frame(const std::function<void()>& draw, float depth = 1.0f)
    {
        g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, depth);
        g_VideoDevice.BeginScene();
        // As the editor draws its scene: depth test on.
        g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
        draw();
        g_VideoDevice.EndScene();
        gpu::Image image;
        EXPECT_TRUE(g_VideoDevice.Device()->ReadBackBuffer(image));
        std::map<uint32_t, int> counts;
        pixels = int(image.pixels.size());
        for (uint32_t pixel : image.pixels) {
            ++counts[pixel | 0xFF000000u];
        }
        return counts;
    }

    TempWorkingDirectory folder;
    scenetest::SceneDevice device;
    CTransformCursor cursor;
    int pixels = 0;  // in the last frame
};

TEST_F(CursorRenderTest, EachAxisDrawsInItsColourAndTheFlaggedOneInYellow)
{
    auto plain = Frame([&] { cursor.Draw(1.0f); });
    EXPECT_GT(plain[kRed], kLine);
    EXPECT_GT(plain[kGreen], kLine);
    EXPECT_GT(plain[kBlue], kLine);
    EXPECT_EQ(plain[kYellow], 0);
    cursor.hit[1] = true;
    auto flagged = Frame([&] { cursor.Draw(1.0f); });
    EXPECT_GT(flagged[kYellow], kLine);
    EXPECT_LT(flagged[kGreen], plain[kGreen]) << "the y handle's lines are yellow now";
    cursor.enabled = false;
    auto disabled = Frame([&] { cursor.Draw(1.0f); });
    EXPECT_EQ(disabled[kBlack], pixels) << "a disabled cursor draws nothing";
}

TEST_F(CursorRenderTest, TheRingsFarHalvesAreGrey)
{
    cursor.SetMode(CTransformCursor::kRotate);
    auto rings = Frame([&] { cursor.Draw(1.0f); });
    EXPECT_GT(rings[kGrey], kLine);
    EXPECT_GT(rings[kRed], kLine);
    EXPECT_GT(rings[kGreen], kLine);
    EXPECT_GT(rings[kBlue], kLine);
}

TEST_F(CursorRenderTest, TheDimPassShowsThroughWhatLiesInFrontAndTheFullPassDoesNot)
{
    // A depth buffer cleared to the nearest depth stands for something in front of everything.
    auto hidden = Frame([&] { cursor.Draw(1.0f); }, 0.0f);
    EXPECT_EQ(hidden[kBlack], pixels);
    auto dim = Frame([&] { cursor.Draw(0.5f); }, 0.0f);
    EXPECT_GT(dim[0xFF7F0000u], kLine) << "half red";
    EXPECT_GT(dim[0xFF007F00u], kLine);
    EXPECT_GT(dim[0xFF00007Fu], kLine);
}

TEST_F(CursorRenderTest, TheEditorDrawsTheGridTheSelectedBoxAndItsCursor)
{
    TTypeRegistry registry;
    TValueContainer values{{}};
    editortest::FillRegistry(registry, values);
    TScene scene;
    CSceneEditor editor(scene, registry);
    editor.Setup();
    TNode* box = registry.CreateNode("Box");
    box->position = {0.0f, 1.0f, 0.0f};
    scene.AddNode(box);
    editor.Select(box, nullptr);
    auto selected = Frame([&] { editor.DrawEditorExtras(); });
    EXPECT_GT(selected[kWhite], kLine) << "the box";
    EXPECT_GT(selected[0xFF808080u], kLine) << "the grid";
    EXPECT_GT(selected[kRed], kLine) << "the cursor";
    editor.Select(nullptr, nullptr);
    auto none = Frame([&] { editor.DrawEditorExtras(); });
    EXPECT_EQ(none[kWhite], 0);
    EXPECT_EQ(none[kRed], 0);
    EXPECT_GT(none[0xFF808080u], kLine);
    scene.Clear();
}

}  // namespace
