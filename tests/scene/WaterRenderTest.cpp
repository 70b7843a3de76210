// Both seas drawn in the process on the offscreen device: a node with a Reflection is drawn into
// each sea's mirror, and the frame its modifier goes it is drawn into neither; with nothing to
// mirror the flat ocean's mirror holds only its water colour.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "SceneDevice.h"
#include "SceneTestSupport.h"
#include "TempWorkingDirectory.h"
#include "app/CVideoDevice.h"
#include "math/Matrix.h"
#include "media/image/CTextureManager.h"
#include "nodes/water/TNode_FlatOcean.h"
#include "nodes/water/TNode_GFX_Reflection.h"
#include "nodes/water/TNode_Ocean.h"

namespace {

class WaterRenderTest : public testing::Test {
protected:
    void SetUp() override
    {
        device.Open(folder.Path(), "water", 640, 480);
        if (HasFatalFailure()) {
            return;
        }
        // The recording stand-in for the model; the real seas and reflection.
        registry->FindNodeDesc("Ocean")->SetFactory(
            {&TNode_Ocean::Create, &TNode_Ocean::CopyFields, &TNode_Ocean::Container()});
        registry->FindGfxDesc("Reflection")
            ->SetFactory({&TNode_GFX_Reflection::Create, &TNode_GFX_Reflection::CopySettings});
        g_VideoDevice.SetView(MatrixLookAtLH({0.0f, 5.0f, -20.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}));
        g_VideoDevice.SetProjection(MatrixPerspectiveFovLH(0.8f, 4.0f / 3.0f, 1.0f, 5000.0f));
    }

    // How often the rock was drawn while `sea` drew itself.
    static int RockDrawsIn(TNode& sea)
    {
        scenetest::Events().clear();
        sea.Render();
        return int(std::count(scenetest::Events().begin(), scenetest::Events().end(), "draw Rock"));
    }

    TempWorkingDirectory folder;
    scenetest::SceneDevice device;
    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(true);
};

TEST_F(WaterRenderTest, AReflectionsOwnerLeavesBothMirrorsTheFrameItsModifierGoes)
{
    TNode* seas[] = {scenetest::AddNode(*registry, "Ocean", "Sea"), scenetest::AddNode(*registry, "FlatOcean", "Flat")};
    TNode* rock = scenetest::AddNode(*registry, "Model", "Rock");
    ASSERT_TRUE(seas[0] && seas[1] && rock);
    TNode_GFX* reflection = registry->CreateGfx("Reflection");
    rock->modifiers.push_back(reflection);
    reflection->AttachTo(rock);
    for (TNode* sea : seas) {
        EXPECT_EQ(RockDrawsIn(*sea), 1) << sea->GetName();
    }
    reflection->Release();
    rock->modifiers.clear();
    delete reflection;
    for (TNode* sea : seas) {
        EXPECT_EQ(RockDrawsIn(*sea), 0) << sea->GetName();
    }
}

TEST_F(WaterRenderTest, WithNothingToMirrorTheFlatOceansMirrorHoldsItsWaterColour)
{
    auto* flat = scenetest::AddNode<TNode_FlatOcean>(*registry, "FlatOcean", "Flat");
    ASSERT_NE(flat, nullptr);
    ASSERT_TRUE(flat->UsesShaders());
    flat->Render();
    gpu::Image mirror;
    ASSERT_TRUE(g_VideoDevice.Device()->ReadSurface(g_TextureManager.Surface(flat->reflection->Target(), 0), mirror));
    ASSERT_EQ(mirror.width, 512);
    int others = 0;
    for (int y = 0; y < mirror.height; y += 7) {
        for (int x = 0; x < mirror.width; x += 7) {
            others += mirror.At(x, y) != 0x001191DBu ? 1 : 0;
        }
    }
    EXPECT_EQ(others, 0) << "red, green, blue of (0.07, 0.57, 0.86) truncated, alpha 0; first " << std::hex
                         << mirror.At(0, 0);
}

}  // namespace
