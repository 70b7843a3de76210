/*
 * Reads the 128 "label=width" pairs of the font-width file in order and turns each width into the
 * glyph's drawn width through GuiGlyphWidth.
 */
#include "gui/GuiFontWidths.h"

#include <algorithm>
#include <string_view>

#include "gui/GuiTextScanner.h"

int32_t GuiGlyphWidth(int32_t fileWidth)
{
    // Compared before the room is added, so the largest numbers cannot overflow.
    return fileWidth >= kGuiFontCellSize - 2 ? kGuiFontCellSize : std::max(fileWidth, 0) + 2;
}

Parsed<TGuiFontWidths> ParseFontWidths(ByteSpan bytes)
{
    GuiTextScanner in(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    TGuiFontWidths font;
    for (int g = 0; g < kGuiFontGlyphCount; ++g) {
        // Checked before each pair so a short file is reported with how many widths it gave.
        if (in.AtEnd()) {
            return RefuseF("the file ends after %d of the %d glyph widths", g, kGuiFontGlyphCount);
        }
        int32_t label = 0, width = 0;
        if (!in.Int(label) || !in.Literal('=') || !in.Int(width)) {
            return RefuseF("entry %d is not written number=width", g + 1);
        }
        // Refused here even though GuiGlyphWidth alone would lift it to 2.
        if (width < 0) {
            return RefuseF("entry %d gives the negative width %d", g + 1, width);
        }
        font.widths[size_t(g)] = GuiGlyphWidth(width);
    }
    return font;
}
