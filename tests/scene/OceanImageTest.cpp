// The ocean played by scenic-render --scene: seen from above the water shows its own colour
// (little is mirrored looking straight down), the sea covers the view round a camera far from the
// origin whatever its scale, a node with a Reflection shows in the water below it, and without
// pixel shader 2.0 the foam list alone colours the tiles.

#include <gtest/gtest.h>

#include <string>

#include "SceneImage.h"
#include "SceneImageXml.h"
#include "SquareMesh.h"
#include "math/Matrix.h"

namespace {

using namespace sceneimage;

constexpr int kWidth = sceneimage::kPictureWidth, kHeight = sceneimage::kPictureHeight;

std::string Ocean(const std::string& extra = "")
{
    return Node("Ocean", "Sea",
                SceneValue("Water_color_R", "0.8") + SceneValue("Water_color_G", "0.1") +
                    SceneValue("Water_color_B", "0.1") + SceneValue("Water_color_A", "1") + SceneValue("penaPow", "0") +
                    extra);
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
        float x, z;
        const char* scale;
    };
    const Case cases[] = {
        {"over the origin", 0.0f, 0.0f, "1"},
        {"far from the origin", 5000.0f, -3000.0f, "1"},
        {"far from the origin at a larger scale", 5000.0f, -3000.0f, "3"},
        {"far from the origin at a smaller scale", -2000.0f, 7000.0f, "0.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.SetView(c.x, 40.0f, c.z, 0.0f, -90.0f);
        PngPicture picture;
        if (!Play(Ocean(SceneValue("scale", c.scale)), picture)) {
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
    double red[2] = {};
    for (int reflected = 0; reflected < 2; ++reflected) {
        PngPicture picture;
        const std::string gfx = reflected ? Gfx("Reflection") : "";
        if (!Play(Node("Ocean", "Sea", SceneValue("Height", "0") + SceneValue("penaPow", "0")) +
                      Square("Buoy", square, 6.0f, Matrix::Identity(), gfx),
                  picture)) {
            return;
        }
        red[reflected] = Around(picture, mirrored, 0) - Around(picture, mirrored, 2);
    }
    EXPECT_GT(red[1], red[0] + 40.0) << "the water under the square turns red with its reflection";
}

TEST_F(OceanImageTest, WithoutPixelShadersTheFoamListColoursTheTiles)
{
    ASSERT_TRUE(folder.WriteSolidTexture("Water2/water.png", 90, 200, 255));
    folder.SetEnvironment("MORVEL_NO_PIXEL_SHADER_2=1");
    folder.SetView(0.0f, 40.0f, 0.0f, 0.0f, -90.0f);
    PngPicture picture;
    if (!Play(Ocean(SceneValue("foam_filname", "water.png") + SceneValue("foam_path", "Data/Textures/Water2/")),
              picture)) {
        return;
    }
    const unsigned char* middle = picture.At(kWidth / 2, kHeight / 2);
    // The foam picture under the vertices' pale blue (170, 170, 255).
    EXPECT_NEAR(middle[0], 90 * 170 / 255, 6);
    EXPECT_NEAR(middle[1], 200 * 170 / 255, 6);
    EXPECT_NEAR(middle[2], 255, 6);
}

}  // namespace
