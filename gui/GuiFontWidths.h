#pragma once
// The bitmap font's glyph widths, "Data//GUI//FontWidth.ini": one "%i=%i" pair for each of the
// 128 glyphs in order (glyph g shows character 32 + g). The first number is only a label; the
// second is the width of the glyph's ink in pixels of its 32-pixel cell. The font keeps a pixel
// of room on each side: a glyph's width is the file's number + 2, at most the cell (so 30 and
// anything wider give 32, 10 gives 12).

#include <array>
#include <cstdint>

#include "platform/Parsed.h"

constexpr int kGuiFontGlyphCount = 128;
constexpr int kGuiFontCellSize = 32;  // also the width of every glyph when the file is missing
constexpr int kGuiFontFirstCharacter = 32;

struct TGuiFontWidths {
    std::array<int32_t, kGuiFontGlyphCount> widths{};  // pixels, 0 ... kGuiFontCellSize
};

// The width a glyph gets from the file's number.
int32_t GuiGlyphWidth(int32_t fileWidth);

// Refuses a file with fewer than 128 pairs, a pair not written "%i=%i", or a negative width (a
// glyph narrower than nothing would move the pen backwards over the text before it). Anything
// after the 128th pair is ignored, as the scan ignores it.
Parsed<TGuiFontWidths> ParseFontWidths(ByteSpan bytes);
