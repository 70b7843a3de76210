#pragma once
// The skin description "Data/GUI/Skin.txt": whitespace-separated text giving the element count,
// then for each element its kind, the pair left, top and the pair right, bottom (virtual pixels
// of the 1024 x 768 screen by which the element's area is moved in from the widget's edges),
// then for each of the kind's pieces the two corners x1 y1 x2 y2 of the piece in pixels of the
// 512 x 512 skin picture. Elements are addressed by their place in the file.
//
// The reader hands back what drawing needs: the four values and each piece's size in normalised
// screen units (0 ... 1 across the screen), and each piece's texture coordinates.

#include <cstdint>
#include <vector>

#include "gui/GuiRect.h"
#include "platform/Parsed.h"

// The widgets draw elements 0 ... 53 (10 is a placeholder nothing draws) without checking, so a
// skin with fewer is refused whole rather than drawn with holes.
constexpr int kGuiSkinElementCount = 54;
// More than any skin needs; a count beyond it is a damaged file.
constexpr int kGuiSkinMaxElements = 1024;
constexpr int kGuiSkinTextureSize = 512;

// How an element lays its pieces over its area.
enum class GuiSkinKind : int32_t {
    Stretched = 0,   // one piece over the whole area
    HBar = 1,        // left, middle, right; pieces at their own height
    HBarFilled = 2,  // left, middle, right; stretched to the area's height
    Frame = 3,       // four corners and four edges, no centre
    VBar = 4,        // top, middle, bottom; pieces at their own width
    VBarFilled = 5,  // top, middle, bottom; stretched to the area's width
};

// Pieces an element of `kind` has: 1, 3, 3, 8, 3, 3 for kinds 0 ... 5; one (never drawn) for
// any other kind.
int GuiSkinPieceCount(int32_t kind);

struct TGuiSkinPiece {
    float width = 0, height = 0;  // normalised screen units
    float uLeft = 0, vTop = 0, uRight = 0, vBottom = 0;

    bool operator==(const TGuiSkinPiece&) const = default;
};

struct TGuiSkinElement {
    int32_t kind = 0;
    float left = 0, top = 0, right = 0, bottom = 0;  // normalised screen units
    std::vector<TGuiSkinPiece> pieces;
};

struct TGuiSkinFile {
    std::vector<TGuiSkinElement> elements;
};

// Refuses a file that is cut short, holds anything but numbers where numbers belong, has fewer
// than kGuiSkinElementCount or more than kGuiSkinMaxElements elements, moves an area by more
// than the screen's size, or has a piece with its corners reversed or outside the picture.
// Anything after the last element is ignored, as the scan of the file ignores it.
Parsed<TGuiSkinFile> ParseSkinFile(ByteSpan bytes);
