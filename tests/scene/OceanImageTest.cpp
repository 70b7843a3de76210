// Both seas played by scenic-render --scene: seen from above the water shows its own colour
// (little is mirrored looking straight down) and covers the view round a camera far from the
// origin whatever the ocean's scale; a node with a Reflection shows in the water below it; the
// flat ocean's transparent kind lets what is under it through; a projected picture lies on the
// waves near the origin only; without pixel shader 2.0 the water list alone colours the tiles.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "SceneImage.h"
#include "SceneImageXml.h"
#include "SquareMesh.h"
#include "math/Matrix.h"

namespace {

using namespace sceneimage;

constexpr int kWidth = sceneimage::kPictureWidth, kHeight = sceneimage::kPictureHeight;

// A sea of either kind whose water is red.
std::string RedSea(const char* type, const std::string& extra = "", const std::string& gfx = "")
{
    return Node(type, "Sea",
                SceneValue("Water_color_R", "0.8") + SceneValue("Water_color_G", "0.1") +
                    SceneValue("Water_color_B", "0.1") + SceneValue("Water_color_A", "1") + SceneValue("penaPow", "0") +
                    extra,
                gfx);
}

class OceanImageTest : public SceneImageTest {
protected:
    // Pixels of the picture whose red stands well above green and blue.
    static int WaterPixels(const PngPicture& picture)
    {
        int count = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const unsigned char* p = picture.At(x, y);
                count += p[0] > 120 && p[0] > p[1] + 60 && p[0] > p[2] + 60 ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_F(OceanImageTest, FromAboveTheSeaShowsItsWaterColourEverywhere)
{
    struct Case {
        const char* what;
        const char* type;
        float x, z;
        const char* scale;
    };
    const Case cases[] = {
        {"over the origin", "Ocean", 0.0f, 0.0f, "1"},
        {"far from the origin", "Ocean", 5000.0f, -3000.0f, "1"},
        {"far from the origin at a larger scale", "Ocean", 5000.0f, -3000.0f, "3"},
        {"far from the origin at a smaller scale", "Ocean", -2000.0f, 7000.0f, "0.25"},
        {"flat, over the origin", "FlatOcean", 0.0f, 0.0f, ""},
        {"flat, on a tile's edge far from the origin", "FlatOcean", -2560.0f, 7000.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.SetView(c.x, 40.0f, c.z, 0.0f, -90.0f);
        PngPicture picture;
        if (!Play(RedSea(c.type, *c.scale ? SceneValue("scale", c.scale) : ""), picture)) {
            continue;
        }
        EXPECT_GT(WaterPixels(picture), kWidth * kHeight * 95 / 100) << "water under the whole view";
    }
}

TEST_F(OceanImageTest, ANodeWithAReflectionShowsInTheWaterBelowIt)
{
    // A red square hanging over the sea before a camera looking a little down, across the water.
    ASSERT_TRUE(folder.WriteSolidTexture("grey.png", 255, 40, 40));
    ASSERT_TRUE(folder.WriteMesh("square.emd", SquareMesh()));
    const Vec3 eye{0.0f, 3.0f, 0.0f};
    folder.SetView(eye.x, eye.y, eye.z, 90.0f, -8.0f);
    const Vec3 square{0.0f, 5.0f, 30.0f};
    // Its mirror image, as the water shows it.
    const Vec2 mirrored = OnScreen({square.x, -square.y, square.z}, eye, 90.0f, -8.0f, kWidth, kHeight);
    ASSERT_GT(mirrored.y, kHeight / 2.0f);
    ASSERT_LT(mirrored.y, float(kHeight));
    for (const char* type : {"Ocean", "FlatOcean"}) {
        SCOPED_TRACE(type);
        double red[2] = {};
        for (int reflected = 0; reflected < 2; ++reflected) {
            PngPicture picture;
            const std::string gfx = reflected ? Gfx("Reflection") : "";
            if (!Play(Node(type, "Sea", SceneValue("Height", "0") + SceneValue("penaPow", "0")) +
                          Square("Buoy", square, 6.0f, Matrix::Identity(), gfx),
                      picture)) {
                return;
            }
            red[reflected] = Around(picture, mirrored, 0) - Around(picture, mirrored, 2);
        }
        EXPECT_GT(red[1], red[0] + 40.0) << "the water under the square turns red with its reflection";
    }
}

TEST_F(OceanImageTest, TheTransparentFlatOceanLetsWhatIsUnderItThrough)
{
    // A green square under the water before a camera looking down into it.
    ASSERT_TRUE(folder.WriteSolidTexture("grey.png", 40, 255, 40));
    ASSERT_TRUE(folder.WriteMesh("square.emd", SquareMesh()));
    const Vec3 eye{0.0f, 4.0f, 0.0f};
    folder.SetView(eye.x, eye.y, eye.z, 90.0f, -30.0f);
    const Vec3 square{0.0f, -6.0f, 16.0f};
    const Vec2 at = OnScreen(square, eye, 90.0f, -30.0f, kWidth, kHeight);
    double green[2] = {};
    for (int transparent = 0; transparent < 2; ++transparent) {
        PngPicture picture;
        if (!Play(RedSea("FlatOcean", SceneValue("Transparency", transparent ? "1" : "0")) +
                      Square("Wreck", square, 6.0f, Matrix::Identity()),
                  picture)) {
            return;
        }
        green[transparent] = Around(picture, at, 1);
    }
    EXPECT_LT(green[0], 40.0) << "opaque water hides the square";
    EXPECT_GT(green[1], green[0] + 40.0) << "transparent water shows it";
}

TEST_F(OceanImageTest, AProjectedPictureLiesOnTheWavesNearTheOriginOnly)
{
    ASSERT_TRUE(folder.WriteSolidTexture("Decals/raft.png", 30, 60, 250));
    ASSERT_TRUE(folder.WriteSolidTexture("Water2/foam.png", 40, 250, 40));
    // A picture with nothing in it: the second layer shows through.
    ASSERT_TRUE(folder.WriteTexture("Decals/clear.png", 2, 2, 4, std::vector<unsigned char>(16, 0)));
    auto projection = [](float x, const char* first, bool twoLayers) {
        return Gfx("ProjTexture", SceneValue("first_layer_name", first) +
                                      SceneValue("first_layer_path", "Data/Textures/Decals/") +
                                      SceneValue("second_layer_name", "foam.png") +
                                      SceneValue("second_layer_path", "Data/Textures/Water2/") +
                                      SceneValue("use_secondLayer", twoLayers ? "1" : "0") +
                                      SceneValue("x", Number(x)) + SceneValue("z", "10") + SceneValue("size", "20") +
                                      SceneValue("angle", "0.3") + SceneValue("sec_layer_tile", "3"));
    };
    struct Case {
        const char* what;
        float x;
        const char* first;
        bool twoLayers;
        int channel;  // the one standing out in the middle, -1 for the red water
    };
    const Case cases[] = {
        {"near the origin", 0.0f, "raft.png", false, 2},
        {"under a clear first layer, the second", 0.0f, "clear.png", true, 1},
        {"far from the origin, none", 1000.0f, "raft.png", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.SetView(c.x, 40.0f, 10.0f, 0.0f, -90.0f);
        PngPicture picture;
        if (!Play(RedSea("Ocean", SceneValue("Height", "0.1"), projection(c.x, c.first, c.twoLayers)), picture)) {
            return;
        }
        const unsigned char* middle = picture.At(kWidth / 2, kHeight / 2);
        const int standing = c.channel < 0 ? 0 : c.channel;
        for (int other = 0; other < 3; ++other) {
            if (other != standing) {
                EXPECT_GT(middle[standing], middle[other] + 60) << "channel " << standing << " over " << other;
            }
        }
        // Beyond the square the water is its own.
        const unsigned char* corner = picture.At(4, 4);
        EXPECT_GT(corner[0], corner[2] + 60);
    }
}

TEST_F(OceanImageTest, WithoutPixelShadersTheWaterListColoursTheTiles)
{
    // The list both seas ask for, of one picture.
    ASSERT_TRUE(folder.WriteSolidTexture("Water2/still.png", 90, 200, 255));
    std::ofstream(folder.Root() + "/Data/Textures/Water2/water.ifl") << "still.png 1.0\r\n";
    folder.SetEnvironment("MORVEL_NO_PIXEL_SHADER_2=1");
    folder.SetView(0.0f, 40.0f, 0.0f, 0.0f, -90.0f);
    for (const char* type : {"Ocean", "FlatOcean"}) {
        SCOPED_TRACE(type);
        PngPicture picture;
        // Nothing is projected without shaders.
        if (!Play(RedSea(type, "", Gfx("ProjTexture")), picture)) {
            return;
        }
        const unsigned char* middle = picture.At(kWidth / 2, kHeight / 2);
        // The water picture under the vertices' pale blue (170, 170, 255).
        EXPECT_NEAR(middle[0], 90 * 170 / 255, 6);
        EXPECT_NEAR(middle[1], 200 * 170 / 255, 6);
        EXPECT_NEAR(middle[2], 255, 6);
    }
}

}  // namespace
