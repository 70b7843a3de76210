#pragma once
// The colour picker's colour model, shared by the picker and by the generator of its palette
// picture ("Data/GUI/Pallete.jpg"), so that the colour under the pointer is the colour picked.
//
// Hue runs round the six sectors red, yellow, green, cyan, blue, magenta and back to red;
// saturation pulls every channel towards grey (0.5); brightness darkens towards black below 0.5
// and lightens towards white above it, leaving the colour as it is at 0.5.

#include <cstdint>

struct TGuiColour {
    float red = 0, green = 0, blue = 0;  // 0 ... 1

    bool operator==(const TGuiColour&) const = default;
};

// 0xAARRGGBB, alpha 255, each channel clamped and truncated to a byte.
uint32_t GuiOpaqueArgb(const TGuiColour& colour);
TGuiColour GuiColourOfArgb(uint32_t argb);

// All three inputs are clamped to 0 ... 1 first.
TGuiColour GuiPaletteColour(float hue, float saturation, float brightness);

// The palette picture: hue across (left to right), saturation from 1 at the top to 0 at the
// bottom, brightness 0.5. `u` and `v` are texture coordinates 0 ... 1; the picker's pointer
// offsets map onto them (a 256-pixel palette: hue = dx * 4, saturation = 1 - dy * 3).
constexpr int kGuiPaletteSize = 256;
TGuiColour GuiPaletteAt(float u, float v);
