// Any bytes as the editor's terrain brushes file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "nodes/terrain/TTerraBrushes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Refusals are not told apart here; every brush the result holds is checked.
    const TTerraBrushesResult result = ParseTerraBrushes(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const TTerraBrush& brush : result.brushes) {
        // Each brush must be a square grid: a size from 1 to kMaxBrushSize and exactly size times
        // size entries, e.g. size 3 needs 9.
        if (brush.size < 1 || brush.size > kMaxBrushSize || brush.entries.size() != size_t(brush.size * brush.size)) {
            __builtin_trap();
        }
    }
    return 0;
}
