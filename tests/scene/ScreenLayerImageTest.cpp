// Back2D, Fade and Glow played by scenic-render --scene: the backdrop's picture alone, a colour
// layer added to it or blended over it at half power, a power above 1 that stays bright, and a
// glow halo round a bright square that goes when the glow is switched off.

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

std::string Layer(const char* type, const char* name, const char* texture, const char* flagName, bool flag,
                  const std::string& colour, const std::string& power)
{
    std::string rgb[3];
    for (int c = 0, start = 0; c < 3; ++c) {
        const size_t end = colour.find(' ', size_t(start));
        rgb[c] = colour.substr(size_t(start), end == std::string::npos ? std::string::npos : end - size_t(start));
        start = int(end) + 1;
    }
    return std::string("<Node>") + Val("Name", name) + Val("Type", type) + "<Properties>" +
           Val("Texture_filname", texture) + Val("Texture_path", "Data/Textures/") + Val("Color_R", rgb[0]) +
           Val("Color_G", rgb[1]) + Val("Color_B", rgb[2]) + Val("Color_A", "1") + Val(flagName, flag ? "1" : "0") +
           Val("Power", power) + "</Properties></Node>";
}

struct Case {
    const char* what;
    std::string fadeColour, fadePower;
    bool blended;
    unsigned char expected[3];
};

TEST(ScreenLayerImageTest, FadeOverBack2DAddedAndBlended)
{
    if (!platform::FileExists(kTool)) {
        GTEST_SKIP() << "scenic-render is not built in " << MORVEL_BINARY_DIR;
    }
    TempWorkingDirectory folder;
    const fs::path root = folder.Path();
    fs::create_directories(root / "Data/Scenes");
    fs::create_directories(root / "Data/Textures");
    fs::copy(fs::path(MORVEL_SOURCE_DIR) / "Data/Shaders", root / "Data/Shaders", fs::copy_options::recursive);
    auto solid = [&](const char* name, unsigned char r, unsigned char g, unsigned char b) {
        std::vector<unsigned char> pixels;
        for (int i = 0; i < 16; ++i) {
            pixels.insert(pixels.end(), {r, g, b});
        }
        ASSERT_NE(stbi_write_png((root / "Data/Textures" / name).c_str(), 4, 4, 3, pixels.data(), 12), 0);
    };
    solid("red.png", 255, 0, 0);
    solid("white.png", 255, 255, 255);

    const Case cases[] = {
        {"the backdrop alone", "1 1 1", "0", false, {255, 0, 0}},
        {"blue added at half power", "0 0 1", "0.5", false, {255, 0, 127}},
        {"blue blended at half power", "0 0 1", "0.5", true, {127, 0, 127}},
        {"a power above 1 stays bright", "0 0 1.01", "1.01", true, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        const std::string scene = "<?xml version=\"1.0\"?><Scene><SceneObjects>" +
                                  Layer("Back2D", "Backdrop", "red.png", "UseDesktop", false, "1 1 1", "1") +
                                  Layer("Fade", "Veil", "white.png", "UseAlpha", c.blended, c.fadeColour, c.fadePower) +
                                  "</SceneObjects><SceneControllers/></Scene>";
        std::ofstream(root / "Data/Scenes/Layers.xml") << scene;
        fs::remove_all(root / "out");
        CommandRun run = RunCommand(kTool + " --scene " + (root / "Data/Scenes/Layers.xml").string() +
                                    " --seconds 0.1 --every 0.1 --size 64x48 --out " + (root / "out").string());
        ASSERT_EQ(run.status, 0) << c.what << "\n" << run.output;
        PngPicture picture;
        ASSERT_TRUE(picture.Load((root / "out/frame_0001.png").string())) << c.what << "\n" << run.output;
        for (auto [x, y] : {std::pair{1, 1}, std::pair{32, 24}, std::pair{62, 46}}) {
            const unsigned char* p = picture.At(x, y);
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_NEAR(int(p[channel]), int(c.expected[channel]), 2)
                    << c.what << " at " << x << "," << y << " channel " << channel;
            }
        }
    }
}

TEST(ScreenLayerImageTest, GlowHaloRoundABrightSquareGoesWhenSwitchedOff)
{
    if (!platform::FileExists(kTool)) {
        GTEST_SKIP() << "scenic-render is not built in " << MORVEL_BINARY_DIR;
    }
    TempWorkingDirectory folder;
    const fs::path root = folder.Path();
    fs::create_directories(root / "Data/Scenes");
    fs::create_directories(root / "Data/Textures");
    fs::copy(fs::path(MORVEL_SOURCE_DIR) / "Data/Shaders", root / "Data/Shaders", fs::copy_options::recursive);
    // A white square, a quarter of the picture across, on black.
    std::vector<unsigned char> pixels(16 * 16 * 3, 0);
    for (int y = 6; y < 10; ++y) {
        for (int x = 6; x < 10; ++x) {
            std::fill_n(&pixels[size_t(y * 16 + x) * 3], 3, 255);
        }
    }
    ASSERT_NE(stbi_write_png((root / "Data/Textures/square.png").c_str(), 16, 16, 3, pixels.data(), 48), 0);

    // The mean brightness across the square's left edge (the backdrop's own filtering makes a
    // ramp there), with the glow on or off.
    auto besideTheSquare = [&](bool glowOn) {
        const std::string scene = "<?xml version=\"1.0\"?><Scene><SceneObjects>" +
                                  Layer("Back2D", "Backdrop", "square.png", "UseDesktop", false, "1 1 1", "1") +
                                  "<Node>" + Val("Name", "Glow") + Val("Type", "Glow") + "<Properties>" +
                                  Val("ActiveOnStartUp", glowOn ? "1" : "0") + Val("Luminance", "0.08") +
                                  Val("WhiteCutoff", "0.4") + Val("power", "1") +
                                  "</Properties></Node></SceneObjects><SceneControllers/></Scene>";
        std::ofstream(root / "Data/Scenes/Glow.xml") << scene;
        fs::remove_all(root / "out");
        CommandRun run = RunCommand(kTool + " --scene " + (root / "Data/Scenes/Glow.xml").string() +
                                    " --seconds 0.1 --every 0.1 --size 160x120 --out " + (root / "out").string());
        EXPECT_EQ(run.status, 0) << run.output;
        PngPicture picture;
        EXPECT_TRUE(picture.Load((root / "out/frame_0001.png").string())) << run.output;
        if (picture.rgb.empty()) {
            return -1.0;
        }
        // The square spans x 60 … 99; its middle row from 10 pixels left of its edge to 6 inside.
        EXPECT_GT(int(picture.At(80, 60)[0]), 200) << "the square itself";
        EXPECT_LT(int(picture.At(30, 60)[0]), 3) << "black far from it";
        double sum = 0.0;
        for (int x = 50; x < 66; ++x) {
            const unsigned char* p = picture.At(x, 60);
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
        return sum / 16.0;
    };
    const double off = besideTheSquare(false);
    const double on = besideTheSquare(true);
    EXPECT_GT(on, off + 20.0) << "the glow spreads light past the square's edge";
}

}  // namespace
