#pragma once
// A small built-in font for the titles and clock digits the generators paint: 5 x 7 cell
// glyphs drawn as round-ended strokes between neighbouring cells, so they stay smooth at any
// size. Only the characters the pictures need are defined; others are skipped as spaces.

#include <string>

#include "tools/scenic-mkdata/DemoImage.h"

class PixelFont {
public:
    // Draws `text` with its top left corner at (x, y), glyphs `height` pixels tall.
    static void Draw(DemoImage& image, const std::string& text, float x, float y, float height, const Rgba& colour);
    // The width `text` takes at that height.
    static float Width(const std::string& text, float height);
    // The strength of a glyph's strokes at point (px, py) in glyph cells (0 ... 5, 0 ... 7):
    // 1 on a stroke, fading to 0 over `soft` cells past its edge.
    static float Coverage(char c, float px, float py, float soft);

    // Any glyph drawn the same way: `rows` from the top, '#' a lit cell; a missing (null) row is
    // unlit. Strokes are `halfStroke` cells either side of their centre line.
    struct Grid {
        const char* const* rows;
        int columns;
        int rowCount;
    };
    static float GridCoverage(const Grid& grid, float px, float py, float halfStroke, float soft);
};
