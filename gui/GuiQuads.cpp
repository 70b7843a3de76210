/*
 * Turns rectangles into textured quads: ClipGuiQuad trims a quad to a clip rectangle and moves its
 * texture coordinates by the same fraction, LayoutSkinElement cuts a skin element into its pieces
 * over an inset rectangle, and TGuiFontMetrics measures text and lays out one quad per character
 * from the font's widths and cell grid.
 */
#include "gui/GuiQuads.h"

#include <algorithm>

bool ClipGuiQuad(const TGuiRect& clip, TGuiQuad& quad)
{
    TGuiRect& r = quad.rect;
    // Written negated so NaN sizes are refused too.
    if (!(r.width > 0.0f) || !(r.height > 0.0f)) {
        return false;
    }
    const float clipRight = clip.x + clip.width, clipBottom = clip.y + clip.height;
    if (r.x >= clipRight || r.y >= clipBottom || r.x + r.width <= clip.x || r.y + r.height <= clip.y) {
        return false;
    }
    // A rect at x 0, width 10, clipped from x 4: cut is 0.4, uLeft moves 0.4 of du, x becomes 4
    // and width 6.
    const float du = quad.uRight - quad.uLeft, dv = quad.vBottom - quad.vTop;
    if (r.x < clip.x) {
        const float cut = (clip.x - r.x) / r.width;
        quad.uLeft += du * cut;
        r.width -= clip.x - r.x;
        r.x = clip.x;
    }
    if (r.y < clip.y) {
        const float cut = (clip.y - r.y) / r.height;
        quad.vTop += dv * cut;
        r.height -= clip.y - r.y;
        r.y = clip.y;
    }
    if (r.x + r.width > clipRight) {
        // Measured against the width left after any left cut and the texture span still left, so
        // both cuts stay proportional.
        const float cut = (r.x + r.width - clipRight) / r.width;
        quad.uRight -= (quad.uRight - quad.uLeft) * cut;
        r.width = clipRight - r.x;
    }
    if (r.y + r.height > clipBottom) {
        const float cut = (r.y + r.height - clipBottom) / r.height;
        quad.vBottom -= (quad.vBottom - quad.vTop) * cut;
        r.height = clipBottom - r.y;
    }
    return r.width > 0.0f && r.height > 0.0f;
}

namespace {

void Put(const TGuiSkinPiece& piece, float x, float y, float width, float height, std::vector<TGuiQuad>& out)
{
    if (width > 0.0f && height > 0.0f) {
        out.push_back({{x, y, width, height}, piece.uLeft, piece.vTop, piece.uRight, piece.vBottom});
    }
}

}  // namespace

void LayoutSkinElement(const TGuiSkinElement& element, const TGuiRect& rect, std::vector<TGuiQuad>& out)
{
    // The element's margins inset the rectangle before the pieces are placed.
    const TGuiRect a{rect.x + element.left, rect.y + element.top, rect.width - element.left - element.right,
                     rect.height - element.top - element.bottom};
    const std::vector<TGuiSkinPiece>& p = element.pieces;
    // Too few pieces for the kind: nothing is drawn.
    if (p.size() < size_t(GuiSkinPieceCount(element.kind))) {
        return;
    }
    switch (GuiSkinKind(element.kind)) {
    case GuiSkinKind::Stretched: Put(p[0], a.x, a.y, a.width, a.height, out); break;
    case GuiSkinKind::HBar:
    case GuiSkinKind::HBarFilled: {
        const bool filled = GuiSkinKind(element.kind) == GuiSkinKind::HBarFilled;
        // Filled bars stretch every piece to the bar's height; plain ones keep each piece's own
        // height.
        auto h = [&](const TGuiSkinPiece& piece) { return filled ? a.height : piece.height; };
        Put(p[0], a.x, a.y, p[0].width, h(p[0]), out);
        // The middle piece takes what the two ends leave; Put drops it when that is zero or less.
        Put(p[1], a.x + p[0].width, a.y, a.width - p[0].width - p[2].width, h(p[1]), out);
        Put(p[2], a.x + a.width - p[2].width, a.y, p[2].width, h(p[2]), out);
        break;
    }
    case GuiSkinKind::Frame:
        // Eight pieces: top-left, top, top-right, left, right, bottom-left, bottom, bottom-right;
        // corners keep their size and edges stretch between them.
        Put(p[0], a.x, a.y, p[0].width, p[0].height, out);
        Put(p[1], a.x + p[0].width, a.y, a.width - p[0].width - p[2].width, p[1].height, out);
        Put(p[2], a.x + a.width - p[2].width, a.y, p[2].width, p[2].height, out);
        Put(p[3], a.x, a.y + p[0].height, p[3].width, a.height - p[0].height - p[5].height, out);
        Put(p[4], a.x + a.width - p[4].width, a.y + p[0].height, p[4].width, a.height - p[2].height - p[7].height, out);
        Put(p[5], a.x, a.y + a.height - p[5].height, p[5].width, p[5].height, out);
        Put(p[6], a.x + p[5].width, a.y + a.height - p[6].height, a.width - p[5].width - p[7].width, p[6].height, out);
        Put(p[7], a.x + a.width - p[7].width, a.y + a.height - p[7].height, p[7].width, p[7].height, out);
        break;
    case GuiSkinKind::VBar:
    case GuiSkinKind::VBarFilled: {
        const bool filled = GuiSkinKind(element.kind) == GuiSkinKind::VBarFilled;
        auto w = [&](const TGuiSkinPiece& piece) { return filled ? a.width : piece.width; };
        Put(p[0], a.x, a.y, w(p[0]), p[0].height, out);
        Put(p[1], a.x, a.y + p[0].height, w(p[1]), a.height - p[0].height - p[2].height, out);
        Put(p[2], a.x, a.y + a.height - p[2].height, w(p[2]), p[2].height, out);
        break;
    }
    default: break;
    }
}

// ---- font ---------------------------------------------------------------------------------

TGuiFontMetrics::TGuiFontMetrics() { widths.widths.fill(kGuiFontCellSize); }

int TGuiFontMetrics::GlyphOf(unsigned char c)
{
    constexpr int kQuestionMark = '?' - kGuiFontFirstCharacter;
    // Characters below 32 show glyph 0 and those from 160 up the question mark: 'A' (65) is glyph
    // 33, byte 200 shows '?'.
    const int glyph = c < kGuiFontFirstCharacter ? 0 : c - kGuiFontFirstCharacter;
    return glyph >= kGuiFontGlyphCount ? kQuestionMark : glyph;
}

float TGuiFontMetrics::TextWidth(std::string_view text, float size) const
{
    float width = 0.0f;
    for (char c : text) {
        // Each glyph's pixel width is scaled from the 32-pixel cell to the text size times
        // kSizeFactor.
        width += float(widths.widths[size_t(GlyphOf(static_cast<unsigned char>(c)))]) * size * kSizeFactor /
                 float(kGuiFontCellSize);
    }
    return width;
}

TGuiQuad TGuiFontMetrics::Cell(int glyph) const
{
    const float cellU = float(kGuiFontCellSize) / float(kTextureWidth);
    const float cellV = float(kGuiFontCellSize) / float(kTextureHeight);
    // Glyphs fill the texture row by row, kGlyphsPerRow to a row.
    const float u = float(glyph % kGlyphsPerRow) * cellU, v = float(glyph / kGlyphsPerRow) * cellV;
    return {{}, u, v, u + cellU, v + cellV};
}

void TGuiFontMetrics::LayoutText(std::string_view text, const TGuiRect& clip, float x, float y, float size,
                                 bool justify, std::vector<TGuiQuad>& out) const
{
    const float s = size * kSizeFactor;
    const float measured = TextWidth(text, size);
    // How far each word moves per unit of its distance from the line's start.
    const bool spread = justify && 0.75f * clip.width < measured && measured < clip.width;
    // Measured 80 in a clip 100 wide: stretch is 0.25, so a word starting at pen 40 moves right by
    // 10.
    const float stretch = spread ? clip.width / measured - 1.0f : 0.0f;
    float pen = 0.0f, shift = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool wordStart = i > 0 && text[i - 1] == ' ' && text[i] != ' ';
        if (spread && wordStart) {
            // The shift is set at each word's start and kept for all its letters and the blanks
            // after it.
            shift = pen * stretch;
        }
        const int glyph = GlyphOf(static_cast<unsigned char>(text[i]));
        const int pixels = widths.widths[size_t(glyph)];
        const float w = float(pixels) * s / float(kGuiFontCellSize);
        TGuiQuad quad = Cell(glyph);
        // The middle strip of the cell, as wide as the glyph.
        const float middle = (quad.uLeft + quad.uRight) / 2.0f, half = float(pixels) / float(kTextureWidth) / 2.0f;
        quad.uLeft = middle - half;
        quad.uRight = middle + half;
        quad.rect = {x + pen + shift, y, w, size};
        // Glyphs outside the clip are dropped; those across its edge are trimmed.
        if (ClipGuiQuad(clip, quad)) {
            out.push_back(quad);
        }
        // The pen moves kAdvance of the glyph's width whether or not the quad was kept.
        pen += w * kAdvance;
    }
}

void TGuiFontMetrics::LayoutFixedText(std::string_view text, float x, float y, float size,
                                      std::vector<TGuiQuad>& out) const
{
    // Every character takes the same full cell width and advance, ignoring the font's widths, and
    // nothing is clipped.
    const float advance = kAdvance * size * kSizeFactor;
    for (size_t i = 0; i < text.size(); ++i) {
        TGuiQuad quad = Cell(GlyphOf(static_cast<unsigned char>(text[i])));
        quad.rect = {x + advance * float(i), y, size * kSizeFactor, size};
        out.push_back(quad);
    }
}
