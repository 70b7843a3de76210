// The light nodes and what lit drawing reads of them: the collection (first ambient light, first
// four direction lights), the direction convention, the scene file, the panels, and the lit
// model modifier taking over its model's drawing.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SceneTestSupport.h"
#include "math/Scalar.h"
#include "nodes/environment/TLightCollection.h"
#include "nodes/environment/TNode_AmbientLight.h"
#include "nodes/environment/TNode_DirectionLight.h"
#include "nodes/environment/TNode_GFX_PerPixelLighting.h"
#include "nodes/environment/TNode_PointLight.h"
#include "scene/TSceneFile.h"

namespace {

// Each test gets the global scene and a fresh registry; lights are made by type name and added to
// g_Scene.
class LightsTest : public testing::Test {
protected:
    template <typename T>
    T* Add(const char* type, const char* name)
    {
        return scenetest::AddNode<T>(*registry, type, name);
    }
    // Giving each direction light its own red lets the collection's colours show which lights were
    // taken, and in what order.
    TNode_DirectionLight* AddDirection(const char* name, float red)
    {
        auto* light = Add<TNode_DirectionLight>("DirectionLight", name);
        light->R = red;
        return light;
    }

    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

TEST_F(LightsTest, TheCollectionTakesTheFirstAmbientAndFourDirectionLights)
{
    struct Case {
        const char* what;
        int ambients;
        int directions;
        bool hasAmbient;
        int collected;
    };
    // Two ambient lights still give one ambient colour, five direction lights give four, and
    // without an ambient light the ambient colour is all zeros, alpha included.
    const Case cases[] = {
        {"nothing", 0, 0, false, 0},
        {"ambient only", 2, 0, true, 0},
        {"five direction lights, no ambient", 0, 5, false, 4},
        {"three of each", 3, 3, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case, so lights from the previous case are not collected.
        g_Scene.Clear();
        for (int i = 0; i < c.ambients; ++i) {
            // Reds of 0.1, 0.2 and so on in the order made, so an ambient red of 0.1 shows the
            // first ambient light won.
            Add<TNode_AmbientLight>("AmbientLight", ("Ambient" + std::to_string(i)).c_str())->R = 0.1f * float(i + 1);
        }
        for (int i = 0; i < c.directions; ++i) {
            AddDirection(("Sun" + std::to_string(i)).c_str(), 0.1f * float(i + 1));
        }
        const TLightSet set = CollectLights(g_Scene);
        EXPECT_EQ(set.hasAmbient, c.hasAmbient);
        EXPECT_FLOAT_EQ(set.ambient[0], c.hasAmbient ? 0.1f : 0.0f) << "the first made counts";
        EXPECT_FLOAT_EQ(set.ambient[3], c.hasAmbient ? 1.0f : 0.0f);
        ASSERT_EQ(set.directionCount, c.collected);
        // Every slot is checked, so slots past the collected lights must be zero, and each light's
        // fourth component is 0 both in its colour and in its direction.
        for (int i = 0; i < TLightSet::kMaxDirectionLights; ++i) {
            const bool used = i < c.collected;
            EXPECT_FLOAT_EQ(set.colours[i][0], used ? 0.1f * float(i + 1) : 0.0f) << "light " << i;
            // Unturned direction lights point straight down, so a used slot's y is -1.
            EXPECT_FLOAT_EQ(set.directions[i][1], used ? -1.0f : 0.0f) << "light " << i;
            EXPECT_FLOAT_EQ(set.colours[i][3], 0.0f);
            EXPECT_FLOAT_EQ(set.directions[i][3], 0.0f);
        }
    }
}

TEST_F(LightsTest, ADirectionLightShinesAlongItsLocalMinusY)
{
    TNode_DirectionLight* light = AddDirection("Key", 1.0f);
    struct Case {
        const char* what;
        Matrix rotation;
        Vec3 direction;
    };
    // The direction is local -Y carried by the rotation and scaled to unit length: a 90 degree
    // turn about X gives (0, 0, -1) and one about Z gives (1, 0, 0). A matrix of all zeros gives
    // the zero vector, not NaN.
    const Case cases[] = {
        {"unturned: straight down", Matrix::Identity(), {0.0f, -1.0f, 0.0f}},
        {"turned 90 degrees about X", MatrixRotationX(90.0f * kDegreesToRadians), {0.0f, 0.0f, -1.0f}},
        {"turned 90 degrees about Z", MatrixRotationZ(90.0f * kDegreesToRadians), {1.0f, 0.0f, 0.0f}},
        {"scaled rotation: unit length", MatrixScaling(3.0f, 3.0f, 3.0f), {0.0f, -1.0f, 0.0f}},
        {"zero rotation from a broken file: lights nothing", Matrix{}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        light->rotation = c.rotation;
        const Vec3 d = light->Direction();
        EXPECT_NEAR(d.x, c.direction.x, 1e-5f) << c.what;
        EXPECT_NEAR(d.y, c.direction.y, 1e-5f) << c.what;
        EXPECT_NEAR(d.z, c.direction.z, 1e-5f) << c.what;
    }
}

TEST_F(LightsTest, LightsKeepTheirValuesThroughTheSceneFile)
{
    auto* ambient = Add<TNode_AmbientLight>("AmbientLight", "Fill");
    EXPECT_FLOAT_EQ(ambient->R, 0.2f) << "ambient light defaults to a dim grey";
    ambient->G = 0.4f;
    const Matrix turn = MatrixRotationX(30.0f * kDegreesToRadians);
    AddDirection("Key", 0.9f)->rotation = turn;
    auto* lamp = Add<TNode_PointLight>("PointLight", "Lamp");
    lamp->Radius = 4.5f;
    lamp->position = {1.0f, 2.0f, 3.0f};
    lamp->B = 0.25f;

    const std::string saved = TSceneFile::Write(g_Scene);
    g_Scene.Clear();
    // A result of 0 is taken as a successful load; the lights are then found by name, since the
    // nodes are new ones.
    ASSERT_EQ(TSceneFile::LoadFromMemory(g_Scene, saved.data(), saved.size(), *registry), 0);
    // dynamic_cast gives null if a loaded node came back as another type, which the ASSERT below
    // catches.
    auto* fill = dynamic_cast<TNode_AmbientLight*>(g_Scene.FindNodeByName("Fill"));
    auto* keyAgain = dynamic_cast<TNode_DirectionLight*>(g_Scene.FindNodeByName("Key"));
    auto* lampAgain = dynamic_cast<TNode_PointLight*>(g_Scene.FindNodeByName("Lamp"));
    ASSERT_TRUE(fill && keyAgain && lampAgain);
    EXPECT_FLOAT_EQ(fill->G, 0.4f);
    EXPECT_FLOAT_EQ(keyAgain->R, 0.9f);
    EXPECT_NEAR(keyAgain->rotation.m[1][2], turn.m[1][2], 1e-5f);
    // Because the direction is minus the rotation's second row, its z is -m[1][2] of the saved
    // turn.
    EXPECT_NEAR(keyAgain->Direction().z, -turn.m[1][2], 1e-5f);
    EXPECT_FLOAT_EQ(lampAgain->Radius, 4.5f);
    EXPECT_FLOAT_EQ(lampAgain->B, 0.25f);
    EXPECT_FLOAT_EQ(lampAgain->position.y, 2.0f);
}

TEST_F(LightsTest, PanelsMoveTheColourAndTheRadius)
{
    scenetest::FakeWidgets widgets;
    // The panel code works through the global g_EditorWidgets, so the fakes are installed here and
    // removed at the end.
    g_EditorWidgets = &widgets;
    auto* lamp = Add<TNode_PointLight>("PointLight", "Lamp");
    lamp->ShowPanel(true);
    EXPECT_TRUE(widgets.shown["IDD_PointLight"]);
    // Colour sliders run 0 to 100 for 0 to 1, so red at 1 shows as 100. The radius slider counts
    // half units, so 20 means a radius of 10.
    EXPECT_EQ(widgets.sliders["IDPL_R"], 100);
    EXPECT_EQ(widgets.sliders["IDPL_Radius"], 20) << "half-unit steps";

    widgets.sliders["IDPL_G"] = 40;
    widgets.Raise("slider", "IDPL_G");
    lamp->OnPanelEvent();
    EXPECT_FLOAT_EQ(lamp->G, 0.4f);
    // After green moves to 0.4, only the swatch's byte in bits 8 to 15 changes, to about 0.4 * 255
    // = 102; the other bytes stay full.
    EXPECT_EQ(widgets.colours["IDPL_CLR"] & 0xFFFF00FFu, 0xFFFF00FFu);
    EXPECT_NEAR(double((widgets.colours["IDPL_CLR"] >> 8) & 0xFF), 0.4 * 255.0, 1.0);

    widgets.sliders["IDPL_Radius"] = 7;
    widgets.Raise("slider", "IDPL_Radius");
    lamp->OnPanelEvent();
    // Half-unit steps: a slider at 7 is a radius of 3.5.
    EXPECT_FLOAT_EQ(lamp->Radius, 3.5f);

    widgets.chosen[0] = 0.5f;
    widgets.chosen[1] = 1.0f;
    widgets.chosen[2] = 0.0f;
    widgets.Raise("colour", "IDPL_CLR");
    lamp->OnPanelEvent();
    EXPECT_FLOAT_EQ(lamp->R, 0.5f);
    // Picking a colour sets the channels and moves their sliders with them: red 0.5 puts its
    // slider at 50.
    EXPECT_EQ(widgets.sliders["IDPL_R"], 50);
    // A colour past 1 shows as full, never wrapped.
    lamp->R = 1.5f;
    EXPECT_EQ(lamp->SwatchColour(), 0xFFFFFF00u);
    g_EditorWidgets = nullptr;
}

TEST_F(LightsTest, TheLitModelModifierDrawsInPlaceOfItsModel)
{
    TNode* model = Add<TNode>("Model", "Statue");
    // The modifier is made by its registered name, spelled as the registry has it.
    TNode_GFX* lit = registry->CreateGfx("DynamicLghting");
    ASSERT_NE(lit, nullptr);
    model->modifiers.push_back(lit);
    // Attaching hides the model and puts the modifier, not the model, into draw layer 10.
    lit->AttachTo(model);
    EXPECT_TRUE(model->hiddenByModifier);
    bool registered = false;
    for (const auto& [key, layer] : g_Scene.DrawLayers().Layers()) {
        for (const TDrawEntry& entry : layer.entries) {
            registered = registered || (entry.object == lit && key == 10);
        }
    }
    EXPECT_TRUE(registered) << "drawn in layer 10";
    lit->Release();
    EXPECT_FALSE(model->hiddenByModifier) << "the model draws itself again";
    // The modifier list is cleared before the delete so the model keeps no pointer to the freed
    // modifier; the test owns it because it was made directly from the registry.
    model->modifiers.clear();
    delete lit;
}

}  // namespace
