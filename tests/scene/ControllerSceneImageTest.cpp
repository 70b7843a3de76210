// A scene of two still cameras and a model played by scenic-render --scene, as scene authors
// preview theirs: the pictures show the first shot, then the cut's cross-fade from the first
// shot's last frame, then the second shot alone.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "PngPicture.h"
#include "SquareMesh.h"
#include "TempWorkingDirectory.h"
#include "media/mesh/TEMDWriter.h"
#include "nodes/NodeFactories.h"
#include "platform/Paths.h"
#include "scene/TTypeRegistry.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(MORVEL_BINARY_DIR) + "/scenic-render";

// Two still cameras 8 units in front of the square, one looking at it, one turned away; both
// hold their shot for 2.5 s.
std::string SceneText()
{
    auto camera = [](const char* name, const char* m11, const char* m13, const char* m31, const char* m33) {
        return std::string("<Node><Name val=\"") + name +
               "\"/><Type val=\"StaticCamera\"/><Properties><x val=\"0\"/><y val=\"0\"/><z val=\"-8\"/>"
               "<Mat_Rotate><m11 val=\"" +
               m11 + "\"/><m13 val=\"" + m13 + "\"/><m31 val=\"" + m31 + "\"/><m33 val=\"" + m33 +
               "\"/></Mat_Rotate><time val=\"2.5\"/><FOV val=\"60\"/></Properties></Node>";
    };
    return std::string("<?xml version=\"1.0\"?><Scene><SceneObjects>") +
           "<Node><Name val=\"Square\"/><Type val=\"Model\"/><Properties><sx val=\"3\"/><FileName val=\"square.emd\"/>"
           "<Path val=\"Data/Meshes/\"/><Techique val=\"Single\"/></Properties></Node>" +
           camera("Towards", "1", "0", "0", "1") + camera("Away", "-1", "0", "0", "-1") +
           "</SceneObjects><SceneControllers><Node><Name val=\"Controller\"/><Type val=\"SaverController\"/>"
           "</Node></SceneControllers></Scene>";
}

int RunTool(const std::string& arguments, std::string& output)
{
    CommandRun run = RunCommand(kTool + " " + arguments);
    output += run.output;
    return run.status;
}

TEST(ControllerSceneImageTest, BothShotsAndTheBlendBetweenThem)
{
    if (!platform::FileExists(kTool)) {
        GTEST_SKIP() << "scenic-render is not built in " << MORVEL_BINARY_DIR;
    }
    InitNodeTypes();
    const TNode_Desc* model = g_TypeRegistry.FindNodeDesc("Model");
    if (!model || !model->HasFactory()) {
        GTEST_SKIP() << "the scene shows a model, and model nodes are not built";
    }
    TempWorkingDirectory folder;
    const fs::path root = folder.Path();
    fs::create_directories(root / "Data/Scenes");
    fs::create_directories(root / "Data/Meshes");
    fs::copy(fs::path(MORVEL_SOURCE_DIR) / "Data/Shaders", root / "Data/Shaders", fs::copy_options::recursive);
    ASSERT_TRUE(WriteEmdFile(SquareMesh(), (root / "Data/Meshes/square.emd").string()));
    const std::vector<unsigned char> grey(4 * 4 * 3, 200);
    ASSERT_NE(stbi_write_png((root / "Data/Meshes/grey.png").c_str(), 4, 4, 3, grey.data(), 12), 0);
    std::ofstream(root / "Data/Scenes/Shots.xml") << SceneText();

    std::string output;
    // Pictures every 0.25 s: 2.5 s of the first shot, the cut, a 2 s cross-fade into the second.
    const int status = RunTool("--scene " + (root / "Data/Scenes/Shots.xml").string() +
                                   " --seconds 5 --every 0.25 --size 160x120 --seed 3 --out " + (root / "out").string(),
                               output);
    ASSERT_EQ(status, 0) << output;
    std::vector<double> centre;
    for (int i = 1; i <= 20; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "out/frame_%04d.png", i);
        PngPicture picture;
        ASSERT_TRUE(picture.Load((root / name).string())) << name << "\n" << output;
        EXPECT_EQ(picture.width, 160);
        EXPECT_EQ(picture.height, 120);
        centre.push_back(picture.Centre());
    }
    // Which shot came first depends on the seed; one of the two shows the square.
    const double first = centre[3];    // 1.0 s
    const double second = centre[18];  // 4.75 s: the fade is over
    const double lit = std::max(first, second);
    const double dark = std::min(first, second);
    EXPECT_GT(lit, 100.0) << "one shot looks at the square";
    EXPECT_LT(dark, 10.0) << "the other looks away from it";
    // The first shot holds until it ends.
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(centre[size_t(i)], first, 2.0) << "picture " << i + 1;
    }
    // At 3.5 s the cut (in the frame after 2.5 s) is 31 frames of 1/32 s old: the first shot's
    // last frame is laid over the second with weight (int)(255 * (1 - 31 / 64)) / 255.
    const double weight = double(int(255.0 * (1.0 - 31.0 / 64.0))) / 255.0;
    EXPECT_NEAR(centre[13], first * weight + second * (1.0 - weight), 6.0);
    // The weight only falls: the pictures move steadily from the first shot to the second.
    for (int i = 11; i < 19; ++i) {
        EXPECT_LE(std::fabs(centre[size_t(i)] - second), std::fabs(centre[size_t(i) - 1] - second) + 1.0)
            << "picture " << i + 1;
    }
}

}  // namespace
