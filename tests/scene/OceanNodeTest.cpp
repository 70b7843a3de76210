// The ocean node without a device: where the tiles start round a camera (at any scale), the drift
// wrapping for any step, the fade commands (too few parameters, a scale that is not positive) and
// a reflection's clear colour clamped rather than wrapped.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "SceneTestSupport.h"
#include "nodes/water/TNode_GFX_Reflection.h"
#include "nodes/water/TNode_Ocean.h"
#include "nodes/water/TReflectionPass.h"
#include "scene/TTypeGroups.h"

namespace {

TEST(OceanTilesTest, TilesStartWholePatchesTowardsZeroLessHalfAPatch)
{
    struct Case {
        float camera, scale, origin;
    };
    const Case cases[] = {{-100.0f, 1.0f, -64.0f},  {200.0f, 1.0f, 64.0f},    {0.0f, 1.0f, -64.0f},
                          {5000.0f, 1.0f, 4928.0f}, {5000.0f, 3.0f, 1600.0f}, {-2000.0f, 0.25f, -8000.0f},
                          {300.0f, 0.0f, 192.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(TNode_Ocean::TileOrigin(c.camera, c.scale), c.origin) << c.camera << " at " << c.scale;
        // Scaled, the block of tiles round that origin holds the camera.
        const float s = c.scale > 0.0f ? c.scale : 1.0f;
        EXPECT_LE((c.origin - 7 * 128.0f) * s, c.camera);
        EXPECT_GE((c.origin + 7 * 128.0f) * s, c.camera);
    }
}

TEST(OceanTilesTest, TheDriftWrapsIntoOnePatchForAnyStep)
{
    const float cases[][3] = {{10.0f, -3.0f, 7.0f},    {1.0f, -3.0f, 126.0f}, {127.0f, 3.0f, 2.0f},
                              {5.0f, -1000.0f, 29.0f}, {5.0f, 1e6f, 69.0f},   {5.0f, NAN, 0.0f}};
    for (const auto& c : cases) {
        const float wrapped = TNode_Ocean::WrapDrift(c[0], c[1]);
        EXPECT_NEAR(wrapped, c[2], 1e-3f) << c[0] << " + " << c[1];
        EXPECT_GE(wrapped, 0.0f);
        EXPECT_LT(wrapped, 128.0f);
    }
}

TEST(OceanTilesTest, ClearColoursAreClampedNotWrapped)
{
    EXPECT_EQ(TReflectionPass::ClearColour(0.0f, 0.5f, 1.0f), 0xFF0080FFu);
    EXPECT_EQ(TReflectionPass::ClearColour(1.5f, -0.2f, 300.0f), 0xFFFF00FFu);
    EXPECT_EQ(TReflectionPass::ClearColour(NAN, INFINITY, 0.0f), 0xFF00FF00u);
}

class OceanNodeTest : public testing::Test {
protected:
    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

TEST_F(OceanNodeTest, CommandsFadeTheWavesAndRefuseTooLittle)
{
    auto* sea = scenetest::AddNode<TNode_Ocean>(*registry, "Ocean", "Sea");
    ASSERT_NE(sea, nullptr);
    g_Scene.Start();
    TCommandText wave[5] = {"0.5", "1", "0.4", "0"};
    sea->OnCommand("setWave", 4, wave);
    g_Scene.Update(0.1f);
    EXPECT_NEAR(sea->Height, 0.35f, 1e-5f) << "duration 0: one unit a second";
    TCommandText dir[5] = {"5", "6"};
    sea->OnCommand("SETDIR", 2, dir);
    g_Scene.Update(1.0f);
    EXPECT_FLOAT_EQ(sea->deltaX, -3.0f) << "setDir needs three parameters";
    TCommandText shrink[5] = {"0.25", "-2", "0.4", "1"};
    sea->OnCommand("setWave", 4, shrink);
    g_Scene.Update(2.0f);
    EXPECT_FLOAT_EQ(sea->scale, 1.0f) << "a scale that is not positive is refused";
    EXPECT_FLOAT_EQ(sea->Height, 0.25f);
    TCommandText colour[5] = {"255", "0", "0", "1"};
    sea->OnCommand("setWtColor", 4, colour);
    g_Scene.Update(2.0f);
    EXPECT_FLOAT_EQ(sea->Water_color[0], 1.0f);
    g_Scene.Stop();
    EXPECT_FLOAT_EQ(sea->Water_color[0], 11.0f / 255.0f) << "play's end restores the colours";
    EXPECT_FLOAT_EQ(sea->Height, 0.25f);
}

TEST_F(OceanNodeTest, ReflectionEnrolsItsOwnerUntilItsLastReflectionGoes)
{
    TNode* rock = registry->CreateNode("Model");
    ASSERT_NE(rock, nullptr);
    rock->SetName("Rock");
    g_Scene.AddNode(rock);
    auto reflected = [] {
        const TTypeGroup* group = g_Scene.GetGroup(TReflectionPass::kGroup);
        return group ? int(group->members.size()) : 0;
    };
    TNode_GFX* first = registry->CreateGfx("Reflection");
    TNode_GFX* second = registry->CreateGfx("Reflection");
    ASSERT_NE(dynamic_cast<TNode_GFX_Reflection*>(first), nullptr);
    for (TNode_GFX* modifier : {first, second}) {
        rock->modifiers.push_back(modifier);
        modifier->AttachTo(rock);
    }
    EXPECT_EQ(reflected(), 1) << "a node joins once";
    first->Release();
    rock->modifiers.erase(rock->modifiers.begin());
    delete first;
    EXPECT_EQ(reflected(), 1) << "the other reflection still holds it";
    second->Release();
    rock->modifiers.clear();
    delete second;
    EXPECT_EQ(reflected(), 0);
}

}  // namespace
