// The terrain played by scenic-render --scene, seen from straight above: two materials blending
// linearly across a cell, the light multiplying the ground (ambient plus the cosine of the light,
// at most the texture itself), and the fog colour laid over it with the view depth.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "SceneImage.h"
#include "SceneImageXml.h"
#include "math/Matrix.h"
#include "math/Scalar.h"

namespace {

using namespace sceneimage;

// Picture size handed to OnScreen, so projected points land on the same pixels the renderer fills.
constexpr int kWidth = sceneimage::kPictureWidth, kHeight = sceneimage::kPictureHeight;
// The camera stands this high over the origin, looking down.
constexpr float kEyeHeight = 12.0f;
const Vec3 kEye{0.0f, kEyeHeight, 0.0f};

// Projects the ground point (x, 0, z) from kEye with yaw 0 and pitch -90 (straight down, the same
// view SetUp sets), giving the pixel under that point.
Vec2 Below(float x, float z) { return OnScreen({x, 0.0f, z}, kEye, 0.0f, -90.0f, kWidth, kHeight); }

// Builds the scene text for one terrain node; the defaults are 2 x 2 vertices over 8 units, which
// is a single flat cell.
struct Terrain {
    std::vector<std::string> materials;
    int numX = 2, numZ = 2;
    float size = 8.0f;
    std::vector<int> cells;  // materials, row-major; empty: all 1
    bool fogged = false;
    float fogDistance = 300.0f;

    // Writes the materials, then the size and vertex counts, then one LandCell of height 0 for
    // each of the numX * numZ vertices, and last a fixed fog colour (0.2, 0.4, 1.0) that the fog
    // test repeats in its expected colours.
    std::string Text() const
    {
        std::string text = Place({0, 0, 0});
        for (const std::string& m : materials) {
            text += "<Material>" + SceneValue("TexName", m) + "</Material>";
        }
        text += SceneValue("sizeX", Number(size)) + SceneValue("sizeZ", Number(size)) +
                SceneValue("NumX", std::to_string(numX)) + SceneValue("NumZ", std::to_string(numZ));
        for (int i = 0; i < numX * numZ; ++i) {
            // When cells is not empty it must hold at least numX * numZ entries. TextIndex counts
            // materials from 1, so the default 1 picks the first listed material.
            const int material = cells.empty() ? 1 : cells[size_t(i)];
            text += "<LandCell>" + SceneValue("TextIndex", std::to_string(material)) + SceneValue("Height", "0") +
                    "</LandCell>";
        }
        text += SceneValue("fgR1", "0.2") + SceneValue("fgG1", "0.4") + SceneValue("fgB1", "1.0") +
                SceneValue("fgDistance", Number(fogDistance)) + SceneValue("isFogged", fogged ? "1" : "0");
        return Node("Terrain", "Land", text);
    }
};

// A grey ambient light with the same level in R, G and B.
std::string Ambient(float level)
{
    const std::string v = Number(level);
    return Node("AmbientLight", "Sky", SceneValue("R", v) + SceneValue("G", v) + SceneValue("B", v));
}

// SetUp writes four solid textures and sets the camera straight down from kEye. When the base
// fixture is skipped it returns first, and Play then reports nothing to check.
class TerrainImageTest : public SceneImageTest {
protected:
    void SetUp() override
    {
        SceneImageTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(folder.WriteSolidTexture("Terra/Black.bmp", 0, 0, 0));
        ASSERT_TRUE(folder.WriteSolidTexture("Terra/red.png", 255, 0, 0));
        ASSERT_TRUE(folder.WriteSolidTexture("Terra/green.png", 0, 255, 0));
        ASSERT_TRUE(folder.WriteSolidTexture("Terra/grey.png", 128, 128, 128));
        folder.SetView(kEye.x, kEye.y, kEye.z, 0.0f, -90.0f);
    }
};

TEST_F(TerrainImageTest, TwoMaterialsBlendLinearlyAcrossACell)
{
    Terrain land;
    land.materials = {"red.png", "green.png"};
    // With numX = 2 the row-major list {1, 2, 1, 2} gives column 0 material 1 (red) and column 1
    // material 2 (green) in both rows.
    land.cells = {1, 2, 1, 2};  // red on the left column, green on the right
    PngPicture picture;
    if (!Play(Ambient(1.0f) + land.Text(), picture)) {
        return;
    }
    // t is the fraction across the cell from x = -4 to x = 4. For example, t = 0.2 gives x = -2.4,
    // red 255 * 0.8 = 204 and green 51.
    for (float t : {0.2f, 0.5f, 0.8f}) {
        const Vec2 at = Below(-4.0f + 8.0f * t, 1.0f);
        SCOPED_TRACE(t);
        EXPECT_NEAR(Around(picture, at, 0), 255.0 * (1.0 - t), 8.0);
        EXPECT_NEAR(Around(picture, at, 1), 255.0 * t, 8.0);
        // Neither texture has blue, so any blue would come from something other than the two
        // materials.
        EXPECT_LT(Around(picture, at, 2), 4.0);
    }
}

TEST_F(TerrainImageTest, BlendedPassesMeetTheFirstPassesDepthAtAGrazingView)
{
    // Every vertex alternates red and green, so every triangle is blended; a blended copy that
    // missed the underlay's depth would leave the black underlay showing.
    Terrain land;
    land.materials = {"red.png", "green.png"};
    // 17 x 17 vertices over 40 units. (row + column) % 2 alternates materials 1 and 2 like a
    // checkerboard, so every edge joins red to green.
    land.numX = land.numZ = 17;
    land.size = 40.0f;
    for (int row = 0; row < land.numZ; ++row) {
        for (int column = 0; column < land.numX; ++column) {
            land.cells.push_back(1 + (row + column) % 2);
        }
    }
    // A low eye (height 3) at z = -22, pitched 15 degrees down, sees the ground at a grazing
    // angle, where depth precision is poorest.
    folder.SetView(0.0f, 3.0f, -22.0f, 90.0f, -15.0f);
    PngPicture picture;
    if (!Play(Ambient(1.0f) + land.Text(), picture)) {
        return;
    }
    int holes = 0;
    // Only rows from 55% of the height downward are scanned.
    for (int y = picture.height * 55 / 100; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.At(x, y);
            // A fully blended pixel has red + green = 255. The black underlay gives 0 + 0, which
            // is off by 255, far beyond the tolerance of 24.
            holes += std::abs(int(p[0]) + int(p[1]) - 255) > 24 ? 1 : 0;
        }
    }
    EXPECT_EQ(holes, 0) << "pixels where red and green do not add up to the full blend";
}

TEST_F(TerrainImageTest, TheLightMultipliesTheGroundUpToItsOwnColour)
{
    // A directional light whose direction is tilted from vertical by a rotation about Z, with grey
    // intensity level.
    auto sun = [](float degreesFromVertical, float level) {
        const std::string v = Number(level);
        return Node("DirectionLight", "Sun",
                    Rotation(MatrixRotationZ(degreesFromVertical * kDegreesToRadians)) + SceneValue("R", v) +
                        SceneValue("G", v) + SceneValue("B", v));
    };
    struct Case {
        const char* what;
        std::string lights;
        double light;
    };
    // Expected light factors: 0.2 + 0.6 * cos 60 = 0.5, so about 64 of the grey 128. Then 0.5 +
    // 1.0 = 1.5, which is held to 1, so 128 stays.
    const Case cases[] = {
        {"ambient plus half a light at 60 degrees", Ambient(0.2f) + sun(60.0f, 0.6f), 0.2 + 0.6 * 0.5},
        {"more light than 1 leaves the texture as it is", Ambient(0.5f) + sun(0.0f, 1.0f), 1.0},
        {"without an ambient light a grey half stands in", "", 0.5},
    };
    Terrain land;
    land.materials = {"grey.png"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PngPicture picture;
        if (!Play(c.lights + land.Text(), picture)) {
            continue;
        }
        // Expects grey 128 scaled by the case's light factor.
        EXPECT_NEAR(Around(picture, Below(0.0f, 0.0f), 0), 128.0 * c.light, 4.0);
    }
}

TEST_F(TerrainImageTest, FogGrowsWithTheSquareOfTheDepthToItsColour)
{
    Terrain land;
    land.materials = {"grey.png"};
    land.fogged = true;
    struct Case {
        float distance;
        double fog;  // the fog's share at the view depth of the ground below
    };
    // The fog share is (depth / fogDistance)^2 at the depth 12 below the eye: a distance of 12
    // gives 1.0, and a distance of 24 gives (12 / 24)^2 = 0.25.
    for (const Case& c : {Case{kEyeHeight, 1.0}, Case{2.0f * kEyeHeight, 0.25}}) {
        land.fogDistance = c.distance;
        SCOPED_TRACE(c.distance);
        PngPicture picture;
        if (!Play(Ambient(1.0f) + land.Text(), picture)) {
            continue;
        }
        const Vec2 centre = Below(0.0f, 0.0f);
        // The fog colour written by Terrain::Text, scaled to 0…255.
        const double fog[3] = {0.2 * 255.0, 0.4 * 255.0, 255.0};
        for (int channel = 0; channel < 3; ++channel) {
            // For example, red at share 0.25 is 128 * 0.75 + 51 * 0.25 ≈ 108.8.
            EXPECT_NEAR(Around(picture, centre, channel), 128.0 * (1.0 - c.fog) + fog[channel] * c.fog, 5.0)
                << "channel " << channel;
        }
    }
}

}  // namespace
