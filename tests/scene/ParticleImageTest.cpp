// A particle emitter played by scenic-render --scene: a column of particles rising above the
// emitter straight up its +Y axis, additive and blended, and nothing at power 0.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "PngPicture.h"
#include "TempWorkingDirectory.h"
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

TEST(ParticleImageTest, AColumnAboveTheEmitterAndNothingAtPowerZero)
{
    if (!platform::FileExists(kTool)) {
        GTEST_SKIP() << "scenic-render is not built in " << MORVEL_BINARY_DIR;
    }
    TempWorkingDirectory folder;
    const fs::path root = folder.Path();
    fs::create_directories(root / "Data/Scenes");
    fs::create_directories(root / "Data/Textures");
    fs::copy(fs::path(MORVEL_SOURCE_DIR) / "Data/Shaders", root / "Data/Shaders", fs::copy_options::recursive);
    const std::vector<unsigned char> white(8 * 8 * 4, 255);
    ASSERT_NE(stbi_write_png((root / "Data/Textures/dot.png").c_str(), 8, 8, 4, white.data(), 32), 0);

    struct Case {
        const char* what;
        const char* power;
        bool useAlpha;
        bool lit;
    };
    const Case cases[] = {
        {"additive", "1", false, true},
        {"blended", "1", true, true},
        {"power 0", "0", false, false},
    };
    for (const Case& c : cases) {
        // The camera stands at the origin looking along +X; the emitter is 10 units ahead, 2 below
        // the middle of the picture, and sends 20 particles a batch straight up at 2 units a second.
        const std::string scene =
            "<?xml version=\"1.0\"?><Scene><SceneObjects><Node>" + Val("Name", "Smoke") +
            Val("Type", "ParticaleEmmiter") + "<Properties>" + Val("x", "10") + Val("y", "-2") + Val("z", "0") +
            Val("TexName_filname", "dot.png") + Val("TexName_path", "Data/Textures/") + Val("Power", c.power) +
            Val("UseAlpha", c.useAlpha ? "1" : "0") + Val("TimeToSpawn", "0.05") + Val("NumPerSpawn", "20") +
            Val("SpawnMinConus", "0") + Val("SpawnMaxConus", "0") + Val("MinSpeed", "2") + Val("MaxSpeed", "2") +
            Val("MinTimeLife", "2") + Val("MaxTimeLife", "2") + Val("InitSize", "0.3") + Val("FinalSize", "0.3") +
            Val("WhenBlend", "0.1") + "</Properties></Node></SceneObjects><SceneControllers/></Scene>";
        std::ofstream(root / "Data/Scenes/Smoke.xml") << scene;
        fs::remove_all(root / "out");
        CommandRun run = RunCommand(kTool + " --scene " + (root / "Data/Scenes/Smoke.xml").string() +
                                    " --seconds 1.5 --every 1.5 --size 160x120 --out " + (root / "out").string());
        ASSERT_EQ(run.status, 0) << c.what << "\n" << run.output;
        PngPicture picture;
        ASSERT_TRUE(picture.Load((root / "out/frame_0001.png").string())) << c.what << "\n" << run.output;
        auto brightness = [&](int x, int y) {
            const unsigned char* p = picture.At(x, y);
            return (p[0] + p[1] + p[2]) / 3;
        };
        // Up the middle column from the emitter (y 81) to 2.6 units above it (y 47).
        int litRows = 0;
        for (int y = 50; y < 80; ++y) {
            litRows += brightness(80, y) > 100 ? 1 : 0;
        }
        if (c.lit) {
            EXPECT_GT(litRows, 20) << c.what << ": a column above the emitter";
        } else {
            EXPECT_EQ(litRows, 0) << c.what;
        }
        for (int y : {10, 110}) {
            EXPECT_LT(brightness(80, y), 10) << c.what << ": nothing far above or below";
        }
        EXPECT_LT(brightness(30, 60), 10) << c.what << ": nothing beside it";
    }
}

}  // namespace
