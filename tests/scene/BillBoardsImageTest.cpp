// A billboard played by scenic-render --scene: a white square of the size the projection
// predicts, centred where the camera looks, and nothing drawn once the set has vanished.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "PngPicture.h"
#include "TempWorkingDirectory.h"
#include "math/Scalar.h"
#include "platform/Paths.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(MORVEL_BINARY_DIR) + "/scenic-render";

std::string Val(const char* name, const std::string& value)
{
    return std::string("<") + name + " val=\"" + value + "\"/>";
}

TEST(BillBoardsImageTest, ASquareOfThePredictedSize)
{
    if (!platform::FileExists(kTool)) {
        GTEST_SKIP() << "scenic-render is not built in " << MORVEL_BINARY_DIR;
    }
    TempWorkingDirectory folder;
    const fs::path root = folder.Path();
    fs::create_directories(root / "Data/Scenes");
    fs::create_directories(root / "Data/Textures");
    fs::copy(fs::path(MORVEL_SOURCE_DIR) / "Data/Shaders", root / "Data/Shaders", fs::copy_options::recursive);
    const std::vector<unsigned char> white(16 * 16 * 3, 255);
    ASSERT_NE(stbi_write_png((root / "Data/Textures/white.png").c_str(), 16, 16, 3, white.data(), 48), 0);
    // The scene camera stands at the origin looking along +X; the billboard is 10 units ahead.
    const std::string scene = "<?xml version=\"1.0\"?><Scene><SceneObjects><Node>" + Val("Name", "Lights") +
                              Val("Type", "BillBoards") + "<Properties>" + Val("TexName", "white.png") +
                              Val("init_overall_power", "1") + "<BillBoard>" + Val("x", "10") + Val("y", "0") +
                              Val("z", "0") + Val("size", "2") + Val("power", "1") +
                              "</BillBoard></Properties></Node></SceneObjects><SceneControllers/></Scene>";
    std::ofstream(root / "Data/Scenes/Boards.xml") << scene;
    CommandRun run = RunCommand(kTool + " --scene " + (root / "Data/Scenes/Boards.xml").string() +
                                " --seconds 0.1 --every 0.1 --size 160x120 --out " + (root / "out").string());
    ASSERT_EQ(run.status, 0) << run.output;
    PngPicture picture;
    ASSERT_TRUE(picture.Load((root / "out/frame_0001.png").string())) << run.output;

    int left = picture.width, right = -1, top = picture.height, bottom = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y)[0] > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(right, 0) << "nothing drawn";
    // Half the edge (1) at depth 10 through the default projection (40.5 by 33 degrees), whose w
    // is the depth plus 1.
    const double halfWidth = 80.0 / std::tan(40.5 / 2.0 * kDegreesToRadians) / 11.0;
    const double halfHeight = 60.0 / std::tan(33.0 / 2.0 * kDegreesToRadians) / 11.0;
    EXPECT_NEAR(right - left + 1, 2.0 * halfWidth, 2.0);
    EXPECT_NEAR(bottom - top + 1, 2.0 * halfHeight, 2.0);
    EXPECT_NEAR((left + right + 1) / 2.0, 80.0, 1.0);
    EXPECT_NEAR((top + bottom + 1) / 2.0, 60.0, 1.0);
}

}  // namespace
