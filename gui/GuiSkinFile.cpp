/*
 * Parses the skin text into elements and their pieces, with one GuiTextScanner that ParseSkinFile
 * passes down through ReadElement to ReadPiece, so the numbers are consumed strictly in file
 * order. Each reader returns a Parsed value, and the first refusal is passed straight up with its
 * reason, so a damaged file yields no partial skin. Edge values and piece sizes are turned into
 * normalised screen units, and piece corners into fractions of the 512-pixel picture.
 */
#include "gui/GuiSkinFile.h"

#include <cmath>
#include <string_view>

#include "gui/GuiTextScanner.h"

namespace {

// An element's area may be moved in (or out) by at most the screen's size; more is no skin.
constexpr float kMaxInset = kGuiVirtualWidth;

bool ReadPair(GuiTextScanner& in, float& x, float& y) { return in.Float(x) && in.Float(y); }

Parsed<TGuiSkinPiece> ReadPiece(GuiTextScanner& in, int element, int piece)
{
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!ReadPair(in, x1, y1) || !ReadPair(in, x2, y2)) {
        return RefuseF("piece %d of element %d: the corners are missing or not numbers", piece, element);
    }
    const float size = float(kGuiSkinTextureSize);
    for (float v : {x1, y1, x2, y2}) {
        if (v < 0.0f || v > size) {
            return RefuseF("piece %d of element %d: a corner lies outside the %dx%d picture", piece, element,
                           kGuiSkinTextureSize, kGuiSkinTextureSize);
        }
    }
    // A reversed piece would have a negative size and pull the pieces after it backwards.
    if (x2 < x1 || y2 < y1) {
        return RefuseF("piece %d of element %d: the second corner lies left of or above the first", piece, element);
    }
    // Corners 0 0 64 32 give a piece 0.0625 by about 0.0417 of the screen, with texture
    // coordinates 0, 0 to 0.125, 0.0625.
    return TGuiSkinPiece{
        (x2 - x1) / kGuiVirtualWidth, (y2 - y1) / kGuiVirtualHeight, x1 / size, y1 / size, x2 / size, y2 / size};
}

Parsed<TGuiSkinElement> ReadElement(GuiTextScanner& in, int index)
{
    TGuiSkinElement element;
    if (!in.Int(element.kind)) {
        return RefuseF("element %d: the kind is missing or not a whole number", index);
    }
    if (!ReadPair(in, element.left, element.top) || !ReadPair(in, element.right, element.bottom)) {
        return RefuseF("element %d: the four edge values are missing or not numbers", index);
    }
    for (float v : {element.left, element.top, element.right, element.bottom}) {
        // Negative values move the area outwards, so the limit is checked on the magnitude.
        if (std::fabs(v) > kMaxInset) {
            return RefuseF("element %d: an edge value is beyond +-%g pixels", index, double(kMaxInset));
        }
    }
    // Divided only after the check, so the limit above is in virtual pixels; a left of 16 becomes
    // 0.015625.
    element.left /= kGuiVirtualWidth;
    element.right /= kGuiVirtualWidth;
    element.top /= kGuiVirtualHeight;
    element.bottom /= kGuiVirtualHeight;
    // An unknown kind still reads one piece, which keeps the scan in step with the element that
    // follows.
    const int count = GuiSkinPieceCount(element.kind);
    for (int p = 0; p < count; ++p) {
        Parsed<TGuiSkinPiece> piece = ReadPiece(in, index, p);
        if (!piece) {
            return Refuse(piece.Reason());
        }
        element.pieces.push_back(*piece);
    }
    return element;
}

}  // namespace

int GuiSkinPieceCount(int32_t kind)
{
    switch (GuiSkinKind(kind)) {
    case GuiSkinKind::Frame: return 8;
    case GuiSkinKind::HBar:
    case GuiSkinKind::HBarFilled:
    case GuiSkinKind::VBar:
    case GuiSkinKind::VBarFilled: return 3;
    default: return 1;
    }
}

Parsed<TGuiSkinFile> ParseSkinFile(ByteSpan bytes)
{
    GuiTextScanner in(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    int32_t count = 0;
    if (!in.Int(count)) {
        return Refuse("the element count is missing or not a whole number");
    }
    // Checked before reserving, so a huge count in a damaged file cannot cause a huge allocation.
    if (count < kGuiSkinElementCount || count > kGuiSkinMaxElements) {
        return RefuseF("element count %d is outside %d..%d", count, kGuiSkinElementCount, kGuiSkinMaxElements);
    }
    TGuiSkinFile skin;
    skin.elements.reserve(size_t(count));
    for (int e = 0; e < count; ++e) {
        Parsed<TGuiSkinElement> element = ReadElement(in, e);
        if (!element) {
            return Refuse(element.Reason());
        }
        skin.elements.push_back(std::move(*element));
    }
    return skin;
}
