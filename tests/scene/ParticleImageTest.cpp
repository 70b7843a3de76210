// A particle emitter played by scenic-render --scene: a column of particles rising above the
// emitter straight up its +Y axis, additive and blended, and nothing at power 0.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneImage.h"

namespace {

TEST(ParticleImageTest, AColumnAboveTheEmitterAndNothingAtPowerZero)
{
    if (!SceneImageFolder::ToolBuilt()) {
        GTEST_SKIP() << "scenic-render is not built in " << MORVEL_BINARY_DIR;
    }
    SceneImageFolder folder;
    ASSERT_TRUE(folder.WriteTexture("dot.png", 8, 8, 4, std::vector<unsigned char>(8 * 8 * 4, 255)));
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
        const std::string emitter =
            "<Node>" + SceneValue("Name", "Smoke") + SceneValue("Type", "ParticaleEmmiter") + "<Properties>" +
            SceneValue("x", "10") + SceneValue("y", "-2") + SceneValue("z", "0") +
            SceneValue("TexName_filname", "dot.png") + SceneValue("TexName_path", "Data/Textures/") +
            SceneValue("Power", c.power) + SceneValue("UseAlpha", c.useAlpha ? "1" : "0") +
            SceneValue("TimeToSpawn", "0.05") + SceneValue("NumPerSpawn", "20") + SceneValue("SpawnMinConus", "0") +
            SceneValue("SpawnMaxConus", "0") + SceneValue("MinSpeed", "2") + SceneValue("MaxSpeed", "2") +
            SceneValue("MinTimeLife", "2") + SceneValue("MaxTimeLife", "2") + SceneValue("InitSize", "0.3") +
            SceneValue("FinalSize", "0.3") + SceneValue("WhenBlend", "0.1") + "</Properties></Node>";
        PngPicture picture;
        std::string output;
        ASSERT_TRUE(folder.Play(emitter, 1.5, 160, 120, picture, output)) << c.what << "\n" << output;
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
