// The terrain's modifiers played by scenic-render --scene: a turned decal lying where its angle
// puts it, TerraHide taking the ground away while its decals and grass stay, and the global
// shadow layer (whose targets nothing draws into) leaving the picture exactly as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "SceneImage.h"
#include "SceneImageXml.h"
#include "math/Scalar.h"

namespace {

using sceneimage::SceneImageTest;

using sceneimage::Around;
using sceneimage::Gfx;
using sceneimage::Node;
using sceneimage::Number;

// Picture size for the local OnScreen wrapper, so projections match the rendered picture.
constexpr int kWidth = sceneimage::kPictureWidth, kHeight = sceneimage::kPictureHeight;
// Grey level of the ground texture. IsGround requires all three channels within 12 of it.
constexpr unsigned char kGround = 120;
// Colour of the decal texture. IsRed checks only its red and green channels.
constexpr unsigned char kRed[3] = {230, 20, 20};

// White ambient light: every surface shows its picture's own colour.
std::string WhiteLight()
{
    return Node("AmbientLight", "Ambient", SceneValue("R", "1") + SceneValue("G", "1") + SceneValue("B", "1"));
}

// 100 x 100 units of 11 x 11 vertices in the grey ground picture, unfogged; `heights` in
// row-major order when given.
std::string Terrain(const std::string& gfx, const std::vector<float>& heights = {}, bool fogged = false)
{
    // With no heights, no LandCell entries are written at all. The single material is referenced
    // by TextIndex 1.
    std::string properties = "<Material>" + SceneValue("TexName", "ground.png") + "</Material>" +
                             SceneValue("sizeX", "100") + SceneValue("sizeZ", "100") + SceneValue("NumX", "11") +
                             SceneValue("NumZ", "11");
    for (float h : heights) {
        properties += "<LandCell>" + SceneValue("TextIndex", "1") + SceneValue("Height", Number(h)) + "</LandCell>";
    }
    // The fog distance of 120 only matters when fogged is set.
    properties += SceneValue("isFogged", fogged ? "1" : "0") + SceneValue("fgDistance", "120");
    // gfx is placed inside the node as its modifiers.
    return Node("Terrain", "Ground", properties, gfx);
}

// Always full alpha and the red.png decal texture.
std::string Decal(float x, float z, float dx, float dz, float angle)
{
    return "<Decal>" + SceneValue("x", Number(x)) + SceneValue("z", Number(z)) + SceneValue("dx", Number(dx)) +
           SceneValue("dz", Number(dz)) + SceneValue("angle", Number(angle)) + SceneValue("alpha", "1") +
           SceneValue("TexName", "red.png") + "</Decal>";
}

// One layer of 40 clumps a vertex at the middle vertex (0, 0) of the 11 x 11 terrain.
std::string Grass()
{
    std::string properties = "<Grass>" + SceneValue("TexName", "blade.png") + SceneValue("MinHgt", "2") +
                             SceneValue("MaxHgt", "3") + SceneValue("MinWd", "1") + SceneValue("MaxWd", "1.5");
    // 121 = 11 * 11 counts, one per vertex in row-major order. Index 5 * 11 + 5 = 60 is column 5
    // of row 5, which on 100 units in steps of 10 is the point (0, 0).
    for (int i = 0; i < 121; ++i) {
        properties += SceneValue("Intencity", i == 5 * 11 + 5 ? "40" : "0");
    }
    return Gfx("Grass", properties + "</Grass>");
}

// Fixes the picture size so the tests pass only the point and the view.
Vec2 OnScreen(const Vec3& point, const Vec3& eye, float yaw, float pitch)
{
    return sceneimage::OnScreen(point, eye, yaw, pitch, kWidth, kHeight);
}

bool IsRed(const PngPicture& picture, const Vec2& at)
{
    return std::fabs(Around(picture, at, 0) - kRed[0]) < 12.0 && std::fabs(Around(picture, at, 1) - kRed[1]) < 12.0;
}

bool IsGround(const PngPicture& picture, const Vec2& at)
{
    for (int c = 0; c < 3; ++c) {
        if (std::fabs(Around(picture, at, c) - kGround) > 12.0) {
            return false;
        }
    }
    return true;
}

int GreenPixels(const PngPicture& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.At(x, y);
            // Counts clearly green pixels: green above 150 with red and blue below 80. The blade
            // texture (20, 220, 20) passes, while the grey ground and the red decal do not.
            count += p[1] > 150 && p[0] < 80 && p[2] < 80;
        }
    }
    return count;
}

class TerrainModifiersImageTest : public SceneImageTest {
protected:
    void SetUp() override
    {
        SceneImageTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(folder.WriteSolidTexture("Terra/ground.png", kGround, kGround, kGround));
        // Large enough that the fade into the transparent border stays within a pixel or two.
        std::vector<unsigned char> red;
        // 64 x 64 pixels of three bytes each, all kRed.
        for (int i = 0; i < 64 * 64; ++i) {
            red.insert(red.end(), {kRed[0], kRed[1], kRed[2]});
        }
        ASSERT_TRUE(folder.WriteTexture("Decals/red.png", 64, 64, 3, red));
        ASSERT_TRUE(folder.WriteSolidTexture("Grass/blade.png", 20, 220, 20));
    }
};

TEST_F(TerrainModifiersImageTest, ATurnedDecalLiesAlongItsAngle)
{
    // Looking down steeply at the decal's centre.
    const Vec3 centre{5.0f, 0.0f, -4.0f};
    const float pitch = -70.0f;
    // The eye stands 30 units up and 30 / tan 70 ≈ 10.9 units behind the centre along -z. Looking
    // along +z at 70 degrees down, its line of sight meets the ground exactly at the centre.
    const Vec3 eye{centre.x, 30.0f, centre.z - 30.0f / std::tan(70.0f * kDegreesToRadians)};
    folder.SetView(eye.x, eye.y, eye.z, 90.0f, pitch);
    PngPicture picture;
    // A 20 x 6 decal turned by 30 degrees: half lengths 10 along its long side and 3 across.
    ASSERT_TRUE(Play(WhiteLight() + Terrain(Gfx("Decals", Decal(centre.x, centre.z, 20.0f, 6.0f, 30.0f))), picture));
    const float c = std::cos(30.0f * kDegreesToRadians), s = std::sin(30.0f * kDegreesToRadians);
    // Maps a ground offset from the decal's centre to its pixel, using the same view as SetView.
    auto at = [&](float alongX, float alongZ) {
        return OnScreen(centre + Vec3{alongX, 0.0f, alongZ}, eye, 90.0f, pitch);
    };
    EXPECT_TRUE(IsRed(picture, at(0, 0))) << "the centre";
    EXPECT_TRUE(IsRed(picture, at(8 * c, 8 * s))) << "8 units along the long side, turned by +30 degrees";
    EXPECT_TRUE(IsRed(picture, at(-8 * c, -8 * s))) << "and the other way";
    // The mirrored direction (8c, -8s) lies 8 * sin 60 ≈ 6.9 units across the turned axis, beyond
    // the half width of 3.
    EXPECT_TRUE(IsGround(picture, at(8 * c, -8 * s))) << "not turned the other way";
    EXPECT_TRUE(IsGround(picture, at(-8 * s, 8 * c))) << "8 units across: beyond the short side";
    // Along the turned axis, 15c + 15s ≈ 20.5, well beyond the half length of 10.
    EXPECT_TRUE(IsGround(picture, at(15, 15))) << "away from the decal";
}

TEST_F(TerrainModifiersImageTest, TerraHideTakesTheGroundAndLeavesDecalsAndGrass)
{
    const Vec3 eye{0.0f, 14.0f, -24.0f};
    const float pitch = -30.0f;
    folder.SetView(eye.x, eye.y, eye.z, 90.0f, pitch);
    const std::string modifiers = Gfx("Decals", Decal(-6.0f, -9.0f, 4.0f, 4.0f, 0.0f)) + Grass();
    // The decal sits at (-6, -9). The bare point is at x = 7 on the same row, away from both the
    // decal and the grass at (0, 0).
    const Vec2 decal = OnScreen({-6.0f, 0.0f, -9.0f}, eye, 90.0f, pitch);
    const Vec2 bare = OnScreen({7.0f, 0.0f, -9.0f}, eye, 90.0f, pitch);

    PngPicture shown, hidden;
    ASSERT_TRUE(Play(WhiteLight() + Terrain(modifiers), shown));
    // Same scene with a TerraHide modifier appended after the decals and grass.
    ASSERT_TRUE(Play(WhiteLight() + Terrain(modifiers + Gfx("TerraHide")), hidden));
    EXPECT_TRUE(IsGround(shown, bare));
    EXPECT_FALSE(IsGround(hidden, bare)) << "the ground is gone";
    EXPECT_TRUE(IsRed(shown, decal));
    EXPECT_TRUE(IsRed(hidden, decal)) << "the decal stays";
    const int grass = GreenPixels(shown);
    EXPECT_GT(grass, 150) << "40 clumps of blades in view";
    // Allows the grass count to move by a quarter between the two pictures.
    EXPECT_NEAR(GreenPixels(hidden), grass, grass / 4) << "the grass stays";
}

TEST_F(TerrainModifiersImageTest, TheGlobalShadowLeavesThePictureAsItWas)
{
    // Hills, a slanting light and fog, so the ground's shading varies across the picture.
    std::vector<float> heights;
    for (int row = 0; row < 11; ++row) {
        for (int column = 0; column < 11; ++column) {
            // 121 heights in row-major order, varying with the column by a sine and with the row
            // by a cosine, so the hills slope in both directions.
            heights.push_back(4.0f * std::sin(column * 0.9f) + 3.0f * std::cos(row * 0.7f));
        }
    }
    // The sun's m11, m12, m21 and m22 form a rotation by 0.6 radians about Z, so its direction is
    // slanted from vertical.
    const std::string light =
        Node("AmbientLight", "Ambient", SceneValue("R", "0.3") + SceneValue("G", "0.3") + SceneValue("B", "0.3")) +
        Node("DirectionLight", "Sun",
             SceneValue("m11", Number(std::cos(0.6f))) + SceneValue("m12", Number(std::sin(0.6f))) +
                 SceneValue("m21", Number(-std::sin(0.6f))) + SceneValue("m22", Number(std::cos(0.6f))) +
                 SceneValue("R", "0.7") + SceneValue("G", "0.7") + SceneValue("B", "0.7"));
    folder.SetView(0.0f, 25.0f, -60.0f, 90.0f, -25.0f);
    PngPicture plain, shadowed;
    ASSERT_TRUE(Play(light + Terrain("", heights, true), plain));
    ASSERT_TRUE(Play(light + Terrain(Gfx("GlobalShadow"), heights, true), shadowed));
    // Both pictures must be the same size before comparing them byte by byte.
    ASSERT_EQ(plain.rgb.size(), shadowed.rgb.size());
    int different = 0, worst = 0;
    for (size_t i = 0; i < plain.rgb.size(); ++i) {
        const int d = std::abs(int(plain.rgb[i]) - int(shadowed.rgb[i]));
        // Differences of 1 are tolerated as rounding. Only larger ones count, and the largest is
        // reported.
        different += d > 1;
        worst = std::max(worst, d);
    }
    EXPECT_EQ(different, 0) << "largest difference " << worst;
    // Guards against the comparison passing because both pictures are empty.
    EXPECT_GT(plain.Centre(), 20.0) << "the ground is drawn at all";
}

}  // namespace
