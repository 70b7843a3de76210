// The sky box and the sun without a device: the box's faces and picture coordinates, the two
// orders of its sides, its technique and fades; where the sun stands on the screen, when it is
// left out, its sprites' colours and sizes, and its fades.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "SceneTestSupport.h"
#include "math/Matrix.h"
#include "math/Scalar.h"
#include "nodes/environment/TNode_SkyBox.h"
#include "nodes/environment/TNode_Sun.h"
#include "nodes/logic/CameraProjection.h"
#include "scene/TSceneFile.h"

namespace {

// Each test works on the global g_Scene wrapped by GlobalSceneFixture, with nodes created through
// a registry from MakeRegistry(false).
class SkyAndSunTest : public testing::Test {
protected:
    // Creates a node of the given type and name through scenetest::AddNode with this fixture's
    // registry, and returns it as T.
    template <typename T>
    T* Add(const char* type, const char* name)
    {
        return scenetest::AddNode<T>(*registry, type, name);
    }

    scenetest::GlobalSceneFixture scene;
    // Declared after scene, so it is built after the fixture and destroyed before it.
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

// Every vertex of a face lies on its plane with the picture coordinates the face's formula
// gives; the sides are found through the draw order.
TEST_F(SkyAndSunTest, SkyBoxFacesCarryTheirPicturesCoordinates)
{
    // The plane a face lies on and the u and v it must carry at each point; the captureless
    // lambdas below convert to these function pointers.
    struct Side {
        const char* name;
        int axis;     // 0 x, 1 y, 2 z
        float plane;  // the coordinate on that axis
        float (*u)(float x, float y, float z);
        float (*v)(float x, float y, float z);
    };
    // Entries follow side indices 0 to 5; the box reaches ±1000 in x and z and ±750 in y. On
    // Front, the corner x 1000, y 750 gives u 0, v 0, and x -1000, y -750 gives u 1, v 1.
    const Side sides[TNode_SkyBox::kSides] = {
        {"Front", 2, 1000, [](float x, float, float) { return (1000 - x) / 2000; },
         [](float, float y, float) { return (750 - y) / 1500; }},
        {"Back", 2, -1000, [](float x, float, float) { return (x + 1000) / 2000; },
         [](float, float y, float) { return (750 - y) / 1500; }},
        {"Right", 0, 1000, [](float, float, float z) { return (z + 1000) / 2000; },
         [](float, float y, float) { return (750 - y) / 1500; }},
        {"Left", 0, -1000, [](float, float, float z) { return (1000 - z) / 2000; },
         [](float, float y, float) { return (750 - y) / 1500; }},
        {"Up", 1, 750, [](float, float, float z) { return (z + 1000) / 2000; },
         [](float x, float, float) { return (x + 1000) / 2000; }},
        {"Down", 1, -750, [](float x, float, float) { return (x + 1000) / 2000; },
         [](float, float, float z) { return (1000 - z) / 2000; }},
    };
    // The box's whole vertex buffer, read as six vertices per side starting at FirstVertex.
    const auto vertices = TNode_SkyBox::BoxVertices();
    // In the buffer Left comes before Right.
    EXPECT_EQ(TNode_SkyBox::FirstVertex(2), 18);
    EXPECT_EQ(TNode_SkyBox::FirstVertex(3), 12);
    for (int side = 0; side < TNode_SkyBox::kSides; ++side) {
        const Side& s = sides[side];
        SCOPED_TRACE(s.name);
        const int first = TNode_SkyBox::FirstVertex(side);
        Vec3 corners[6];
        for (int i = 0; i < 6; ++i) {
            const StaticVertex& v = vertices[size_t(first + i)];
            const float p[3] = {v.x, v.y, v.z};
            // The coordinate on the face's axis must equal the plane exactly; the other two are
            // checked only through u and v.
            EXPECT_EQ(p[s.axis], s.plane);
            EXPECT_FLOAT_EQ(v.u, s.u(v.x, v.y, v.z));
            EXPECT_FLOAT_EQ(v.v, s.v(v.x, v.y, v.z));
            // Every vertex is opaque white.
            EXPECT_EQ(v.colour, 0xFFFFFFFFu);
            corners[i] = {v.x, v.y, v.z};
        }
        // Two triangles of one winding covering the face (the effect draws both sides: the
        // Down picture is mirrored against the others).
        float area = 0.0f;
        float sign[2] = {};
        // The cross product of two edges dotted with the first corner is positive when the
        // triangle's normal points away from the box centre; both triangles of a face must agree.
        for (int t = 0; t < 2; ++t) {
            const Vec3 a = corners[t * 3], b = corners[t * 3 + 1], c = corners[t * 3 + 2];
            const float facing = Vec3Dot(Vec3Cross(b - a, c - a), a);
            sign[t] = facing > 0.0f ? 1.0f : -1.0f;
            area += Vec3Length(Vec3Cross(b - a, c - a)) / 2.0f;
        }
        EXPECT_EQ(sign[0], sign[1]);
        // The two triangles together cover the whole face: 2000 by 2000 for Up and Down, 2000 wide
        // by 1500 high for the four sides.
        EXPECT_FLOAT_EQ(area, s.axis == 1 ? 2000.0f * 2000.0f : 2000.0f * 1500.0f);
    }
}

TEST_F(SkyAndSunTest, SkyBoxTechniqueAndFades)
{
    auto* sky = Add<TNode_SkyBox>("SkyBox", "Sky");
    // At the default power the plain technique is used; any power below 1, as 0.999 shows,
    // switches to the blending one.
    EXPECT_STREQ(sky->Technique(), "SkyBox");
    sky->power = 0.999f;
    EXPECT_STREQ(sky->Technique(), "SkyBoxBlend");
    sky->power = 0.0f;
    // Start records power 0, which Stop restores at the end.
    g_Scene.Start();
    TCommandText zero[5] = {"0"};
    // A duration of 0 fades at one unit a second: 0.5 s takes power from 0 to 0.5.
    sky->OnCommand("appear", 1, zero);
    g_Scene.Update(0.5f);
    EXPECT_FLOAT_EQ(sky->power, 0.5f) << "a duration of 0 fades one unit a second";
    // Vanish for 1 s from 0.5 would reach -0.5, but power stops at 0.
    sky->OnCommand("vanish", 1, zero);
    g_Scene.Update(1.0f);
    EXPECT_FLOAT_EQ(sky->power, 0.0f);
    TCommandText two[5] = {"2"};
    // A 2 s appear from 0 gives 0.5 after 1 s and 1.0 after 2 s.
    sky->OnCommand("appear", 1, two);
    g_Scene.Update(1.0f);
    EXPECT_FLOAT_EQ(sky->power, 0.5f);
    g_Scene.Update(1.0f);
    EXPECT_FLOAT_EQ(sky->power, 1.0f);
    TCommandText tooFew[5] = {"0.3"};
    // With one parameter setPower is ignored and power stays at 1.
    sky->OnCommand("setPower", 1, tooFew);
    g_Scene.Update(1.0f);
    EXPECT_FLOAT_EQ(sky->power, 1.0f) << "setPower needs two parameters";
    g_Scene.Stop();
    EXPECT_FLOAT_EQ(sky->power, 0.0f) << "back to the value play started with";
}

TEST_F(SkyAndSunTest, SkyBoxSidesThroughTheSceneFile)
{
    auto* sky = Add<TNode_SkyBox>("SkyBox", "Sky");
    // Only sides 0 and 1 get files; the others keep their defaults through the save and reload.
    sky->LoadSide(0, "front.jpg");
    sky->LoadSide(1, "back.jpg");
    const std::string saved = TSceneFile::Write(g_Scene);
    g_Scene.Clear();
    // LoadFromMemory returns 0 when the text was read.
    ASSERT_EQ(TSceneFile::LoadFromMemory(g_Scene, saved.data(), saved.size(), *registry), 0);
    auto* again = dynamic_cast<TNode_SkyBox*>(g_Scene.FindNodeByName("Sky"));
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->sides[0].fileName, "front.jpg");
    EXPECT_STREQ(again->sides[1].fileName, "back.jpg");
    for (int side = 2; side < TNode_SkyBox::kSides; ++side) {
        // A side without a file reads back as "Not Loaded" with a negative texture index.
        EXPECT_STREQ(again->sides[size_t(side)].fileName, "Not Loaded");
        EXPECT_LT(again->sides[size_t(side)].texture.index, 0);
    }
}

TEST_F(SkyAndSunTest, TheSunIsPlacedWhereItsDirectionMeetsTheScreen)
{
    auto* sun = Add<TNode_Sun>("Sun", "Sun");
    const Matrix projection = DefaultCameraProjection();
    // The camera looks along +Z from somewhere: only its turn matters.
    const Matrix view = MatrixLookAtLH({5.0f, 2.0f, -7.0f}, {5.0f, 2.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    // (0, tan20, 1) points 20 degrees off +Z; the 40-degree case uses the same construction.
    const float tan20 = std::tan(20.0f * kDegreesToRadians);
    struct Case {
        const char* what;
        Vec3 towards;
        bool shown;
        float cone;
    };
    // Directions 20 degrees off are shown with that cone angle; 40 degrees off, behind the camera
    // or at a right angle are not shown, and their cone is not checked.
    const Case cases[] = {
        {"straight ahead", {0.0f, 0.0f, 1.0f}, true, 0.0f},
        {"20 degrees up", {0.0f, tan20, 1.0f}, true, 20.0f},
        {"20 degrees right", {tan20, 0.0f, 1.0f}, true, 20.0f},
        {"40 degrees off", {std::tan(40.0f * kDegreesToRadians), 0.0f, 1.0f}, false, 40.0f},
        {"behind", {0.0f, 0.2f, -1.0f}, false, 0.0f},
        {"at a right angle", {1.0f, 0.0f, 0.0f}, false, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sun->rotation = MatrixRotationYTowards(c.towards);
        const TNode_Sun::Placement at = sun->Locate(Matrix::Identity(), view, projection);
        EXPECT_EQ(at.shown, c.shown);
        if (!c.shown) {
            continue;
        }
        EXPECT_NEAR(at.coneDegrees, c.cone, 1e-3f);
        // Where the projection puts the direction.
        const Vec4 clip = Vec3Transform(Vec3Normalize(c.towards) * TNode_Sun::kProxyDistance, projection);
        EXPECT_NEAR(at.sx, (clip.x / clip.w + 1.0f) / 2.0f, 1e-5f);
        EXPECT_NEAR(at.sy, (1.0f - clip.y / clip.w) / 2.0f, 1e-5f);
    }
    // A zero matrix gives the sun a zero-length direction, and Locate does not show it.
    sun->rotation = Matrix{};
    EXPECT_FALSE(sun->Locate(Matrix::Identity(), view, projection).shown) << "a zero rotation points nowhere";
    EXPECT_EQ(Vec3LengthSq(sun->Direction()), 0.0f);
}

TEST_F(SkyAndSunTest, SunSpritesGrowTowardsTheCentreAndNeverWrapTheirColour)
{
    auto* sun = Add<TNode_Sun>("Sun", "Sun");
    TNode_Sun::Placement at;
    at.shown = true;
    at.sx = 0.7f;
    at.sy = 0.3f;
    at.coneDegrees = 11.0f;
    // The second argument acts as visibility and the third as a width factor; at 1 and 1 the sun
    // sprite and six flares come back.
    const TNode_Sun::SpriteSet sprites = sun->Sprites(at, 1.0f, 1.0f);
    ASSERT_EQ(sprites.size(), 7u) << "the disc and six flares";
    const TNode_Sun::Sprite& disc = sprites[0];
    // At a cone of 11 degrees the disc is 0.35 + 0.75 × 0.5 = 0.725 high; at 30 degrees it drops
    // to 0.35.
    const float h = 0.35f + 0.75f * 0.5f;
    EXPECT_NEAR(disc.height, h, 1e-6f);
    EXPECT_NEAR(disc.width, 0.75f * h, 1e-6f);
    EXPECT_NEAR(disc.left + disc.width / 2.0f, 0.7f, 1e-6f) << "centred on the sun";
    EXPECT_NEAR(disc.top + disc.height / 2.0f, 0.3f, 1e-6f);
    EXPECT_EQ(disc.colour, 0xFFE6B437u) << "sun_color at full visibility";
    // The third flare (offset 0.05) lies just across the centre from the sun.
    const TNode_Sun::Sprite& flare = sprites[3];
    // The sun sits 0.2 right of the centre 0.5, and a flare at offset 0.05 lands at 0.5 − 0.05 ×
    // 0.2 = 0.49, just across the centre.
    EXPECT_NEAR(flare.left + flare.width / 2.0f, 0.5f - 0.05f * 0.2f, 1e-6f);
    EXPECT_EQ(flare.colour, 0xFF401919u);
    EXPECT_EQ(flare.corona, 1);

    // On a 16:9 screen widths shrink by 0.75 so the sprites stay round.
    EXPECT_NEAR(sun->Sprites(at, 1.0f, 0.75f)[0].width, 0.75f * 0.75f * h, 1e-6f);
    // Outside the growth cone the disc keeps its smallest size.
    at.coneDegrees = 30.0f;
    EXPECT_NEAR(sun->Sprites(at, 1.0f, 1.0f)[0].height, 0.35f, 1e-6f);

    // Hidden: drawn, with nothing to show. Too bright: held at full.
    EXPECT_EQ(sun->Sprites(at, 0.0f, 1.0f)[0].colour, 0x00000000u);
    EXPECT_EQ(sun->Sprites(at, 0.0f, 1.0f)[1].colour >> 24, 0u);
    EXPECT_EQ(sun->Sprites(at, 10.0f, 1.0f)[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(sun->Sprites(at, 10.0f, 1.0f)[1].colour >> 24, 0xFFu);
    EXPECT_EQ(sun->Sprites(at, NAN, 1.0f)[0].colour, 0x00000000u);
}

TEST_F(SkyAndSunTest, SunColourAndPowerFadeDuringPlay)
{
    auto* sun = Add<TNode_Sun>("Sun", "Sun");
    // Alpha 0.8, which setColor does not fade.
    sun->sun_color[3] = 0.8f;
    g_Scene.Start();
    // Red 255, green 0, blue 0 in 0..255, reached over 4 s.
    TCommandText red[5] = {"255", "0", "0", "4"};
    sun->OnCommand("setColor", 4, red);
    g_Scene.Update(2.0f);
    // Halfway through, red lies midway between 230/255 and 1, and blue midway between 55/255 and
    // 0.
    EXPECT_NEAR(sun->sun_color[0], (230.0f / 255.0f + 1.0f) / 2.0f, 1e-5f);
    EXPECT_NEAR(sun->sun_color[2], 55.0f / 255.0f / 2.0f, 1e-5f);
    g_Scene.Update(2.0f);
    EXPECT_FLOAT_EQ(sun->sun_color[0], 1.0f);
    EXPECT_FLOAT_EQ(sun->sun_color[1], 0.0f);
    EXPECT_FLOAT_EQ(sun->sun_color[2], 0.0f);
    EXPECT_FLOAT_EQ(sun->sun_color[3], 0.8f) << "alpha is not faded";
    TNode_Sun::Placement at;
    at.shown = true;
    // Alpha 0.8 × 255 = 204 = 0xCC, over full red.
    EXPECT_EQ(sun->Sprites(at, 1.0f, 1.0f)[0].colour, 0xCCFF0000u) << "the drawn disc follows the colour";

    // Power 0.5 over 1 s: after 0.5 s it has gone from 1.0 to 0.75.
    TCommandText half[5] = {"0.5", "1"};
    sun->OnCommand("setPower", 2, half);
    g_Scene.Update(0.5f);
    EXPECT_FLOAT_EQ(sun->sun_pow, 0.75f);
    // Stop puts back the colour and power the sun had when play started.
    g_Scene.Stop();
    EXPECT_NEAR(sun->sun_color[0], 230.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(sun->sun_pow, 1.0f);
}

}  // namespace
