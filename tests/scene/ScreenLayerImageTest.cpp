// Back2D, Fade and Glow played by scenic-render --scene: the backdrop's picture alone, a colour
// layer added to it or blended over it at half power, a power above 1 that stays bright, and a
// glow halo round a bright square that goes when the glow is switched off.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneImage.h"

namespace {

std::string Layer(const char* type, const char* name, const char* texture, const char* flagName, bool flag,
                  const std::string (&rgb)[3], const std::string& power)
{
    return std::string("<Node>") + SceneValue("Name", name) + SceneValue("Type", type) + "<Properties>" +
           SceneValue("Texture_filname", texture) + SceneValue("Texture_path", "Data/Textures/") +
           SceneValue("Color_R", rgb[0]) + SceneValue("Color_G", rgb[1]) + SceneValue("Color_B", rgb[2]) +
           SceneValue("Color_A", "1") + SceneValue(flagName, flag ? "1" : "0") + SceneValue("Power", power) +
           "</Properties></Node>";
}

TEST(ScreenLayerImageTest, FadeOverBack2DAddedAndBlended)
{
    if (!SceneImageFolder::ToolBuilt()) {
        GTEST_SKIP() << "scenic-render is not built in " << MORVEL_BINARY_DIR;
    }
    SceneImageFolder folder;
    ASSERT_TRUE(folder.WriteSolidTexture("red.png", 255, 0, 0));
    ASSERT_TRUE(folder.WriteSolidTexture("white.png", 255, 255, 255));
    struct Case {
        const char* what;
        std::string fadeColour[3];
        std::string fadePower;
        bool blended;
        unsigned char expected[3];
    };
    const Case cases[] = {
        {"the backdrop alone", {"1", "1", "1"}, "0", false, {255, 0, 0}},
        {"blue added at half power", {"0", "0", "1"}, "0.5", false, {255, 0, 127}},
        {"blue blended at half power", {"0", "0", "1"}, "0.5", true, {127, 0, 127}},
        {"a power above 1 stays bright", {"0", "0", "1.01"}, "1.01", true, {0, 0, 255}},
    };
    const std::string white[3] = {"1", "1", "1"};
    for (const Case& c : cases) {
        PngPicture picture;
        std::string output;
        ASSERT_TRUE(
            folder.Play(Layer("Back2D", "Backdrop", "red.png", "UseDesktop", false, white, "1") +
                            Layer("Fade", "Veil", "white.png", "UseAlpha", c.blended, c.fadeColour, c.fadePower),
                        0.1, 64, 48, picture, output))
            << c.what << "\n"
            << output;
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
    if (!SceneImageFolder::ToolBuilt()) {
        GTEST_SKIP() << "scenic-render is not built in " << MORVEL_BINARY_DIR;
    }
    SceneImageFolder folder;
    // A white square, a quarter of the picture across, on black.
    std::vector<unsigned char> pixels(16 * 16 * 3, 0);
    for (int y = 6; y < 10; ++y) {
        for (int x = 6; x < 10; ++x) {
            std::fill_n(&pixels[size_t(y * 16 + x) * 3], 3, 255);
        }
    }
    ASSERT_TRUE(folder.WriteTexture("square.png", 16, 16, 3, pixels));
    const std::string white[3] = {"1", "1", "1"};

    // The mean brightness across the square's left edge (the backdrop's own filtering makes a
    // ramp there), with the glow on or off.
    auto acrossTheEdge = [&](bool glowOn) {
        PngPicture picture;
        std::string output;
        const std::string glow = "<Node>" + SceneValue("Name", "Glow") + SceneValue("Type", "Glow") + "<Properties>" +
                                 SceneValue("ActiveOnStartUp", glowOn ? "1" : "0") + SceneValue("Luminance", "0.08") +
                                 SceneValue("WhiteCutoff", "0.4") + SceneValue("power", "1") + "</Properties></Node>";
        EXPECT_TRUE(folder.Play(Layer("Back2D", "Backdrop", "square.png", "UseDesktop", false, white, "1") + glow, 0.1,
                                160, 120, picture, output))
            << output;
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
    const double off = acrossTheEdge(false);
    const double on = acrossTheEdge(true);
    EXPECT_GT(on, off + 20.0) << "the glow spreads light past the square's edge";
}

}  // namespace
