// The colour picker's colour model: hue round the six sectors, saturation towards grey,
// brightness towards black and white.

#include <gtest/gtest.h>

#include <cmath>

#include "gui/GuiPalette.h"

namespace {

// Compares each channel within 1e-5 and labels a failure with what.
void ExpectColour(const TGuiColour& actual, const TGuiColour& expected, const char* what)
{
    EXPECT_NEAR(actual.red, expected.red, 1e-5f) << what;
    EXPECT_NEAR(actual.green, expected.green, 1e-5f) << what;
    EXPECT_NEAR(actual.blue, expected.blue, 1e-5f) << what;
}

// Hue runs from 0 to 1 in six sectors of 1/6 each, at full saturation and brightness 0.5. For
// example, 1/12 lies halfway from red to yellow and gives orange. A hue of 1, a hue of -3 and NaN
// all come back to red.
TEST(GuiPalette, HueRunsRoundTheSixSectors)
{
    const struct {
        float hue;
        TGuiColour colour;
        const char* name;
    } cases[] = {
        {0.0f, {1, 0, 0}, "red"},         {1.0f / 12, {1, 0.5f, 0}, "orange"}, {1.0f / 6, {1, 1, 0}, "yellow"},
        {1.0f / 3, {0, 1, 0}, "green"},   {0.5f, {0, 1, 1}, "cyan"},           {2.0f / 3, {0, 0, 1}, "blue"},
        {5.0f / 6, {1, 0, 1}, "magenta"}, {1.0f, {1, 0, 0}, "red again"},      {-3.0f, {1, 0, 0}, "below 0"},
        {NAN, {1, 0, 0}, "not a number"},
    };
    for (const auto& c : cases) {
        ExpectColour(GuiPaletteColour(c.hue, 1.0f, 0.5f), c.colour, c.name);
    }
}

// Brightness 0.5 gives the pure hue. Below 0.5 the colour scales toward black, so 0.25 gives half
// red; above 0.5 it moves toward white, so 0.75 gives (1, 0.5, 0.5). Half saturation mixes red
// halfway with the grey 0.5, giving (0.75, 0.25, 0.25).
TEST(GuiPalette, SaturationAndBrightness)
{
    ExpectColour(GuiPaletteColour(0.0f, 0.0f, 0.5f), {0.5f, 0.5f, 0.5f}, "no saturation is grey");
    ExpectColour(GuiPaletteColour(0.0f, 0.5f, 0.5f), {0.75f, 0.25f, 0.25f}, "half saturation");
    ExpectColour(GuiPaletteColour(0.0f, 1.0f, 0.0f), {0, 0, 0}, "brightness 0 is black");
    ExpectColour(GuiPaletteColour(0.0f, 1.0f, 1.0f), {1, 1, 1}, "brightness 1 is white");
    ExpectColour(GuiPaletteColour(0.0f, 1.0f, 0.25f), {0.5f, 0, 0}, "darker");
    ExpectColour(GuiPaletteColour(0.0f, 1.0f, 0.75f), {1, 0.5f, 0.5f}, "lighter");
}

// Across the picture is hue and down is saturation, from full at the top to grey at the bottom.
TEST(GuiPalette, ThePicturePutsHueAcrossAndSaturationDown)
{
    ExpectColour(GuiPaletteAt(0.5f, 0.0f), {0, 1, 1}, "top middle: cyan");
    ExpectColour(GuiPaletteAt(0.5f, 1.0f), {0.5f, 0.5f, 0.5f}, "bottom: grey");
}

}  // namespace
