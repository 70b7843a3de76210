// Any bytes as the GUI font's width file. Widths it gives must keep the pen moving forwards and
// each glyph inside its cell.

#include <cstddef>
#include <cstdint>

#include "gui/GuiFontWidths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Parsed<TGuiFontWidths> font = ParseFontWidths({data, size});
    if (!font) {
        if (font.Reason().empty()) {
            __builtin_trap();
        }
        return 0;
    }
    for (int32_t width : font->widths) {
        if (width < 2 || width > kGuiFontCellSize) {
            __builtin_trap();
        }
    }
    return 0;
}
