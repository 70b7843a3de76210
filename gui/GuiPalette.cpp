/*
 * Maps hue, saturation and brightness to RGB in three steps: the pure hue, a pull towards grey by
 * saturation, then darkening or lightening by brightness, each input first clamped by Unit.
 */
#include "gui/GuiPalette.h"

#include <algorithm>

namespace {

// The fully saturated colour of hue `h`, in six linear sectors of 1/6 each.
TGuiColour PureHue(float h)
{
    // h = 0.25 gives t = 1.5, the second sector: red 0.5, green 1, blue 0; h = 1 gives t = 6 and
    // falls to the last sector, pure red.
    const float t = h * 6.0f;
    if (t < 1.0f) {
        return {1.0f, t, 0.0f};
    }
    if (t < 2.0f) {
        return {1.0f - (t - 1.0f), 1.0f, 0.0f};
    }
    if (t < 3.0f) {
        return {0.0f, 1.0f, t - 2.0f};
    }
    if (t < 4.0f) {
        return {0.0f, 1.0f - (t - 3.0f), 1.0f};
    }
    if (t < 5.0f) {
        return {t - 4.0f, 0.0f, 1.0f};
    }
    return {1.0f, 0.0f, 1.0f - (t - 5.0f)};
}

// NaN, which clamping would let through, counts as 0.
float Unit(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }

float Saturate(float c, float saturation) { return (c - 0.5f) * saturation + 0.5f; }

float Brighten(float c, float brightness)
{
    // At 0.5 both branches leave c alone: the factor 2 * 0.5 is 1, and 2 * 0.5 - 1 is 0.
    return brightness < 0.5f ? c * 2.0f * brightness : c + (2.0f * brightness - 1.0f) * (1.0f - c);
}

}  // namespace

uint32_t GuiOpaqueArgb(const TGuiColour& colour)
{
    // Truncated, not rounded: 0.5 gives 127.
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return 0xFF000000u | byte(colour.red) << 16 | byte(colour.green) << 8 | byte(colour.blue);
}

TGuiColour GuiColourOfArgb(uint32_t argb)
{
    // The alpha byte is dropped.
    auto channel = [argb](int shift) { return float((argb >> shift) & 0xFFu) / 255.0f; };
    return {channel(16), channel(8), channel(0)};
}

TGuiColour GuiPaletteColour(float hue, float saturation, float brightness)
{
    TGuiColour c = PureHue(Unit(hue));
    for (float* channel : {&c.red, &c.green, &c.blue}) {
        *channel = Brighten(Saturate(*channel, Unit(saturation)), Unit(brightness));
    }
    return c;
}

TGuiColour GuiPaletteAt(float u, float v) { return GuiPaletteColour(u, 1.0f - v, 0.5f); }
