// The seas without a device: where the tiles start round a camera (at any scale), the drift
// wrapping for any step, the fade commands (too few parameters, a scale that is not positive), a
// reflection's clear colour clamped rather than wrapped, the flat ocean's settings and the
// projected picture's scene file, cursor and panel.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "TempWorkingDirectory.h"
#include "nodes/water/TNode_FlatOcean.h"
#include "nodes/water/TNode_GFX_OceanProj.h"
#include "nodes/water/TNode_GFX_Reflection.h"
#include "nodes/water/TNode_Ocean.h"
#include "nodes/water/TReflectionPass.h"
#include "scene/TEditCursor.h"
#include "scene/TSceneFile.h"
#include "scene/TTypeGroups.h"

namespace {

// TileOrigin divides the camera by the scale, keeps whole 128-unit patches towards zero and takes
// 64 off. For 5000 at scale 3: 5000 / 3 is 1666.7, 13 whole patches make 1664, and 64 less gives
// 1600. For -2000 at 0.25: -8000 is -62.5 patches, 62 towards zero make -7936, and 64 less gives
// -8000. A camera at 300 with a scale of 0 lands on 192, the same as at scale 1.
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
        // The origin is in unscaled patch units, so it and the seven patches on each side are
        // multiplied back by the scale before the comparison. A scale of 0 is compared as 1,
        // matching the origin it produced.
        EXPECT_LE((c.origin - 7 * 128.0f) * s, c.camera);
        EXPECT_GE((c.origin + 7 * 128.0f) * s, c.camera);
    }
}

// WrapDrift adds the step to the drift and brings the sum into [0, 128). 1 - 3 = -2 becomes 126. 5
// - 1000 = -995 becomes 29 after adding 8 patches. 5 + 1e6 leaves 69 once 7812 patches are taken
// away. A NaN step gives 0 instead of carrying NaN into the drift.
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

// ClearColour clamps each channel to 0 ... 1, multiplies by 255 and drops the fraction, packing
// red, green and blue as 0x00RRGGBB with a zero top byte. 0.5 gives 127.5, so 0x7F; 0.07 gives
// 17.85, so 0x11. Out-of-range values stick at the ends rather than wrapping. NaN counts as 0 and
// infinity as 1.
TEST(OceanTilesTest, ClearColoursAreClampedNotWrapped)
{
    EXPECT_EQ(TReflectionPass::ClearColour(0.0f, 0.5f, 1.0f), 0x00007FFFu);
    EXPECT_EQ(TReflectionPass::ClearColour(0.07f, 0.57f, 0.86f), 0x001191DBu);
    EXPECT_EQ(TReflectionPass::ClearColour(1.5f, -0.2f, 300.0f), 0x00FF00FFu);
    EXPECT_EQ(TReflectionPass::ClearColour(NAN, INFINITY, 0.0f), 0x0000FF00u);
}

// The flat ocean works in 512-unit tiles, with no scale and no half-tile offset. 511 and -100 both
// fall to 0, -513 falls to -512, and 5000 falls to 4608, nine whole tiles.
TEST(OceanTilesTest, FlatTilesStartWholeTilesTowardsZero)
{
    const float cases[][2] = {{0.0f, 0.0f},    {511.0f, 0.0f},     {512.0f, 512.0f},
                              {-100.0f, 0.0f}, {-513.0f, -512.0f}, {5000.0f, 4608.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(TNode_FlatOcean::TileOrigin(c[0]), c[1]) << c[0];
        // The 14 tiles from 7 before hold the camera with at least six tiles to spare each way.
        EXPECT_LE(c[1] - 7 * 512.0f + 6 * 512.0f, c[0]);
        // Because truncation goes towards zero, the camera is never more than one tile from its
        // origin on either side, which is what these two checks (7 tiles less 6) come to.
        EXPECT_GE(c[1] + 7 * 512.0f - 6 * 512.0f, c[0]);
    }
}

// Attach makes a modifier through the registry from its type name, adds it to the node's modifier
// list and only then attaches it. The cast to T is a static one, so the type name given has to
// create a T.
class OceanNodeTest : public testing::Test {
protected:
    template <typename T>
    T* Attach(TNode* node, const char* type)
    {
        TNode_GFX* modifier = registry->CreateGfx(type);
        EXPECT_NE(modifier, nullptr) << type;
        node->modifiers.push_back(modifier);
        modifier->AttachTo(node);
        return static_cast<T*>(modifier);
    }

    TempWorkingDirectory folder;
    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

// The flat ocean declares nine properties, all in the Properties group and in the order listed.
// Its technique changes from FlatOcean to FlatOceanBlend once Transparency is set.
TEST_F(OceanNodeTest, TheFlatOceansSettingsAreItsPropertiesInOrder)
{
    auto* sea = scenetest::AddNode<TNode_FlatOcean>(*registry, "FlatOcean", "Sea");
    ASSERT_NE(sea, nullptr);
    std::vector<std::string> names;
    for (const TPropertyDecl& property : TNode_FlatOcean::Container().Declarations()) {
        names.push_back(property.name);
        EXPECT_STREQ(property.group, "Properties");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Cubemap", "Water_color", "Transparency", "Power", "freshnelK",
                                               "bump_scale", "bump_speed", "Falloff", "Octaves"}));
    EXPECT_STREQ(sea->Technique(), "FlatOcean");
    sea->Transparency = true;
    EXPECT_STREQ(sea->Technique(), "FlatOceanBlend");
    sea->Octaves = 5;
    sea->Falloff = 0.5f;
    // The scene is written, cleared and loaded again from memory through the same registry, and
    // must then hold the one node with the changed values.
    const std::string text = TSceneFile::Write(g_Scene);
    g_Scene.Clear();
    ASSERT_EQ(TSceneFile::LoadFromMemory(g_Scene, text.data(), text.size(), *registry), D3D_OK);
    ASSERT_EQ(g_Scene.Objects().size(), 1u);
    auto* loaded = dynamic_cast<TNode_FlatOcean*>(g_Scene.Objects()[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->Transparency);
    EXPECT_EQ(loaded->Octaves, 5);
    EXPECT_EQ(loaded->Falloff, 0.5f);
    // bump_speed is never set here, so 1.27 is the value the node starts with, surviving the round
    // trip.
    EXPECT_EQ(loaded->bump_speed, 1.27f);
    // Writing the loaded scene again must give identical text, so nothing is lost or reordered.
    EXPECT_EQ(TSceneFile::Write(g_Scene), text);
}

// Writing a projection puts the use_secondLayer element in twice, the second after sec_layer_tile.
// The test turns only the second to 0. The loaded modifier still uses the second layer and the
// two-layer technique, so reading takes the first of the two.
TEST_F(OceanNodeTest, AProjectedPictureComesBackFromTheSceneFileReadingTheFirstOfTwoFlags)
{
    auto* sea = scenetest::AddNode<TNode_Ocean>(*registry, "Ocean", "Sea");
    auto* projection = Attach<TNode_GFX_OceanProj>(sea, "ProjTexture");
    // A new projection starts with cannon_plat.tga as its first layer and water.ifl as its second.
    EXPECT_STREQ(projection->first_layer.file.fileName, "cannon_plat.tga");
    EXPECT_STREQ(projection->second_layer.file.fileName, "water.ifl");
    projection->use_secondLayer = true;
    projection->x = 12.5f;
    projection->z = -3.0f;
    projection->size = 8.0f;
    projection->angle = 1.25f;
    projection->sec_layer_tile = 4.0f;
    std::string text = TSceneFile::Write(g_Scene);
    const std::string flag = "<use_secondLayer val=\"1\">";
    const size_t first = text.find(flag);
    ASSERT_NE(first, std::string::npos) << text;
    // Searching from one past the first match finds the second occurrence rather than the same one
    // again.
    const size_t second = text.find(flag, first + 1);
    ASSERT_NE(second, std::string::npos) << "written twice";
    EXPECT_LT(text.find("<sec_layer_tile"), second);
    text.replace(second, flag.size(), "<use_secondLayer val=\"0\">");
    g_Scene.Clear();
    ASSERT_EQ(TSceneFile::LoadFromMemory(g_Scene, text.data(), text.size(), *registry), D3D_OK);
    ASSERT_EQ(g_Scene.Objects().size(), 1u);
    ASSERT_EQ(g_Scene.Objects()[0]->modifiers.size(), 1u);
    auto* loaded = dynamic_cast<TNode_GFX_OceanProj*>(g_Scene.Objects()[0]->modifiers[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->use_secondLayer) << "the first flag counts";
    EXPECT_STREQ(loaded->Technique(), "OceanProj2Layer");
    EXPECT_EQ(loaded->x, 12.5f);
    EXPECT_EQ(loaded->z, -3.0f);
    EXPECT_EQ(loaded->size, 8.0f);
    EXPECT_EQ(loaded->angle, 1.25f);
    EXPECT_EQ(loaded->sec_layer_tile, 4.0f);
    // The first layer's folder comes back as Data/Textures/Decals/ although the test never set it.
    EXPECT_STREQ(loaded->first_layer.file.folder, "Data/Textures/Decals/");
}

TEST_F(OceanNodeTest, TheCursorPlacesTurnsAndSizesTheProjection)
{
    auto* sea = scenetest::AddNode<TNode_Ocean>(*registry, "Ocean", "Sea");
    sea->OffsetY = 2.0f;
    auto* projection = Attach<TNode_GFX_OceanProj>(sea, "ProjTexture");
    TEditCursor cursor;
    projection->SetEditCursor(&cursor);
    projection->x = 4.0f;
    projection->z = 5.0f;
    projection->size = 3.0f;
    projection->angle = 0.5f;
    // ShowEditCursor turns the cursor on and places it half a unit above the sea's OffsetY (2
    // gives 2.5), with its x scale set to the projection's size.
    projection->ShowEditCursor();
    EXPECT_TRUE(cursor.enabled);
    EXPECT_EQ(cursor.position.y, 2.5f);
    EXPECT_EQ(cursor.scale.x, 3.0f);

    struct Case {
        float turn;  // the cursor's turn about y, radians
        float angle;
    };
    const float pi = 3.14159265f;
    // FollowEditCursor takes the angle as the cursor's turn about y, negated and wrapped into [0,
    // 2π). A turn of -0.5 gives 0.5, π/2 gives 1.5π, and 0.3 gives 2π - 0.3. It reads x and z from
    // the cursor's position and the size from its x scale.
    const Case cases[] = {{-0.5f, 0.5f},          {0.0f, 0.0f}, {-pi / 2.0f, pi / 2.0f},
                          {pi / 2.0f, 1.5f * pi}, {-pi, pi},    {0.3f, 2.0f * pi - 0.3f}};
    for (const Case& c : cases) {
        cursor.rotation = MatrixRotationY(c.turn);
        cursor.position = {7.0f, 9.0f, -1.0f};
        cursor.scale = {6.0f, 1.0f, 1.0f};
        projection->FollowEditCursor();
        EXPECT_NEAR(projection->angle, c.angle, 1e-5f) << c.turn;
        EXPECT_EQ(projection->x, 7.0f);
        EXPECT_EQ(projection->z, -1.0f);
        EXPECT_EQ(projection->size, 6.0f);
    }
    // A cursor turned so that its x axis stands upright has no direction: the angle stays.
    cursor.rotation = Matrix::Identity();
    // Row 0 of the rotation is the cursor's x axis. Set to (0, 1, 0), it points straight up and
    // has no part in the x-z plane to take an angle from, so the last angle, 2π - 0.3, must
    // survive and stay finite.
    cursor.rotation.m[0][0] = 0.0f;
    cursor.rotation.m[0][1] = 1.0f;
    projection->FollowEditCursor();
    EXPECT_TRUE(std::isfinite(projection->angle));
    EXPECT_NEAR(projection->angle, 2.0f * pi - 0.3f, 1e-5f);
}

TEST_F(OceanNodeTest, TheProjectionPanelChoosesLayersAndReadsTheTile)
{
    auto* sea = scenetest::AddNode<TNode_Ocean>(*registry, "Ocean", "Sea");
    auto* projection = Attach<TNode_GFX_OceanProj>(sea, "ProjTexture");
    scenetest::FakeWidgets widgets;
    // Installed puts the fake widgets in g_EditorWidgets for this test and clears them at the end
    // of the scope, also when a failed assertion returns early.
    struct Installed {
        explicit Installed(IEditorWidgets* w) { g_EditorWidgets = w; }
        ~Installed() { g_EditorWidgets = nullptr; }
    } installed(&widgets);
    // raise queues a widget event on the fake, then lets the projection handle it through
    // OnPanelEvent.
    auto raise = [&](const char* kind, const char* widget) {
        widgets.Raise(kind, widget);
        projection->OnPanelEvent();
    };
    projection->ShowPanel(true);
    EXPECT_EQ(widgets.texts["IDD_OcPrjTex"], "cannon_plat.tga");
    EXPECT_EQ(widgets.texts["IDD_OcPrjTile"], "1.00");

    widgets.chosenFile = "raft.png";
    widgets.chosenFolder = "Data/Textures/";
    raise("button", "IDD_OcPrjTex2");
    // Choosing the second layer's picture asks the chooser to start in \Data\, stores the chosen
    // file and folder, and shows the name in the panel.
    EXPECT_EQ(widgets.calls.back(), "choose in \\Data\\");
    EXPECT_STREQ(projection->second_layer.file.fileName, "raft.png");
    EXPECT_STREQ(projection->second_layer.file.folder, "Data/Textures/");
    EXPECT_EQ(widgets.texts["IDD_OcPrjTex2"], "raft.png");
    // An empty chosen file stands for a cancelled choice.
    widgets.chosenFile.clear();
    raise("button", "IDD_OcPrjTex");
    EXPECT_STREQ(projection->first_layer.file.fileName, "cannon_plat.tga") << "a cancelled choice changes nothing";

    raise("button", "IDD_OcPrjU2");
    EXPECT_TRUE(projection->use_secondLayer);
    EXPECT_TRUE(widgets.checks["IDD_OcPrjU2"]);
    const struct {
        const char* typed;
        float tile;
        const char* shown;
    } tiles[] = {{"2.5", 2.5f, "2.50"}, {"lots", 1.0f, "1.00"}, {"12", 12.0f, "12.00"}, {"", 1.0f, "1.00"}};
    for (const auto& t : tiles) {
        widgets.texts["IDD_OcPrjTile"] = t.typed;
        raise("text", "IDD_OcPrjTile");
        EXPECT_EQ(projection->sec_layer_tile, t.tile) << t.typed;
        EXPECT_EQ(widgets.texts["IDD_OcPrjTile"], t.shown);
    }
}

// Commands change the sea gradually over later updates. setWave with a duration of 0 moves the
// height at one unit a second, so starting from 0.25 towards 0.5, 0.1 s gives 0.35.
TEST_F(OceanNodeTest, CommandsFadeTheWavesAndRefuseTooLittle)
{
    auto* sea = scenetest::AddNode<TNode_Ocean>(*registry, "Ocean", "Sea");
    ASSERT_NE(sea, nullptr);
    g_Scene.Start();
    // The arrays have five slots, and the count passed with each command says how many are used.
    TCommandText wave[5] = {"0.5", "1", "0.4", "0"};
    sea->OnCommand("setWave", 4, wave);
    g_Scene.Update(0.1f);
    EXPECT_NEAR(sea->Height, 0.35f, 1e-5f) << "duration 0: one unit a second";
    // With only two parameters the direction is left alone: deltaX keeps -3 after a full second.
    TCommandText dir[5] = {"5", "6"};
    sea->OnCommand("SETDIR", 2, dir);
    g_Scene.Update(1.0f);
    EXPECT_FLOAT_EQ(sea->deltaX, -3.0f) << "setDir needs three parameters";
    // A scale of -2 is refused, while the height still reaches its target of 0.25 after 2 s of a 1
    // s fade.
    TCommandText shrink[5] = {"0.25", "-2", "0.4", "1"};
    sea->OnCommand("setWave", 4, shrink);
    g_Scene.Update(2.0f);
    EXPECT_FLOAT_EQ(sea->scale, 1.0f) << "a scale that is not positive is refused";
    EXPECT_FLOAT_EQ(sea->Height, 0.25f);
    // Colour parameters come as 0 ... 255 and are stored as 0 ... 1, so 255 becomes 1 once the 1 s
    // fade is over.
    TCommandText colour[5] = {"255", "0", "0", "1"};
    sea->OnCommand("setWtColor", 4, colour);
    g_Scene.Update(2.0f);
    EXPECT_FLOAT_EQ(sea->Water_color[0], 1.0f);
    g_Scene.Stop();
    // Stopping play puts the colours back to where they stood before Start: 11 / 255 for red.
    EXPECT_FLOAT_EQ(sea->Water_color[0], 11.0f / 255.0f) << "play's end restores the colours";
    EXPECT_FLOAT_EQ(sea->Height, 0.25f);
}

// A Reflection modifier enrols its node in the group named TReflectionPass::kGroup. The node is
// counted once however many reflections it carries, and leaves only when the last one is released.
TEST_F(OceanNodeTest, ReflectionEnrolsItsOwnerUntilItsLastReflectionGoes)
{
    TNode* rock = registry->CreateNode("Model");
    ASSERT_NE(rock, nullptr);
    rock->SetName("Rock");
    g_Scene.AddNode(rock);
    auto reflected = [] {
        // A group that does not exist counts as having no members.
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
    // Each reflection is released first, then taken out of the node's list, then deleted.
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
