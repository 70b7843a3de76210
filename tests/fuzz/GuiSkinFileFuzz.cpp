// Any bytes as the GUI skin description. What it gives must be safe to draw from: every element
// the widgets draw present, each with the pieces its kind lays out, and every piece inside the
// skin picture with its corners in order.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "gui/GuiSkinFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Parsed<TGuiSkinFile> skin = ParseSkinFile({data, size});
    if (!skin) {
        if (skin.Reason().empty()) {
            __builtin_trap();
        }
        return 0;
    }
    if (skin->elements.size() < size_t(kGuiSkinElementCount) || skin->elements.size() > size_t(kGuiSkinMaxElements)) {
        __builtin_trap();
    }
    for (const TGuiSkinElement& element : skin->elements) {
        if (element.pieces.size() != size_t(GuiSkinPieceCount(element.kind))) {
            __builtin_trap();
        }
        for (float v : {element.left, element.top, element.right, element.bottom}) {
            if (!std::isfinite(v)) {
                __builtin_trap();
            }
        }
        for (const TGuiSkinPiece& p : element.pieces) {
            if (!(p.uLeft >= 0 && p.uLeft <= p.uRight && p.uRight <= 1 && p.vTop >= 0 && p.vTop <= p.vBottom &&
                  p.vBottom <= 1 && p.width >= 0 && p.height >= 0)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
