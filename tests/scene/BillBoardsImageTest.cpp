// A billboard played by scenic-render --scene: a white square of the size the projection
// predicts, centred where the camera looks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "SceneImage.h"
#include "math/Scalar.h"

namespace {

TEST(BillBoardsImageTest, ASquareOfThePredictedSize)
{
    if (!SceneImageFolder::ToolBuilt()) {
        GTEST_SKIP() << "scenic-render is not built in " << MORVEL_BINARY_DIR;
    }
    SceneImageFolder folder;
    ASSERT_TRUE(folder.WriteSolidTexture("white.png", 255, 255, 255));
    // The scene camera stands at the origin looking along +X; the billboard is 10 units ahead.
    const std::string boards = "<Node>" + SceneValue("Name", "Lights") + SceneValue("Type", "BillBoards") +
                               "<Properties>" + SceneValue("TexName", "white.png") +
                               SceneValue("init_overall_power", "1") + "<BillBoard>" + SceneValue("x", "10") +
                               SceneValue("y", "0") + SceneValue("z", "0") + SceneValue("size", "2") +
                               SceneValue("power", "1") + "</BillBoard></Properties></Node>";
    PngPicture picture;
    std::string output;
    ASSERT_TRUE(folder.Play(boards, 0.1, 160, 120, picture, output)) << output;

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
