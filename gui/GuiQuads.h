#pragma once
// Where the GUI's textured quads go, worked out apart from drawing them: the pieces of a skin
// element laid over a rectangle, the glyphs of a line of text, and the cutting of a quad to a
// clip rectangle (its texture coordinates cut by the same fractions, so what remains shows the
// same part of the picture). Clipping happens here on the CPU, so drawing needs no scissor.

#include <cstdint>
#include <string_view>
#include <vector>

#include "gui/GuiFontWidths.h"
#include "gui/GuiRect.h"
#include "gui/GuiSkinFile.h"

struct TGuiQuad {
    TGuiRect rect;
    float uLeft = 0, vTop = 0, uRight = 1, vBottom = 1;

    bool operator==(const TGuiQuad&) const = default;
};

// Cuts `quad` to `clip`; false when nothing of it is left (or it has no area).
bool ClipGuiQuad(const TGuiRect& clip, TGuiQuad& quad);

// The element's pieces over `rect` moved in by the element's four values, unclipped; pieces a
// too small area would turn inside out are left out.
void LayoutSkinElement(const TGuiSkinElement& element, const TGuiRect& rect, std::vector<TGuiQuad>& out);

// The bitmap font's glyph layout: 16 cells of 32 x 32 pixels a row in a 512 x 256 picture, glyph
// g showing character 32 + g.
struct TGuiFontMetrics {
    TGuiFontWidths widths;
    static constexpr float kAdvance = 0.95f;
    static constexpr float kSizeFactor = 0.8f;
    static constexpr int kTextureWidth = 512;
    static constexpr int kTextureHeight = 256;
    static constexpr int kGlyphsPerRow = kTextureWidth / kGuiFontCellSize;

    TGuiFontMetrics();
    // The glyph a byte shows: control characters show a space, bytes past the font "?".
    static int GlyphOf(unsigned char c);
    // The width of `text` at character height `size`, measured as it is drawn.
    float TextWidth(std::string_view text, float size) const;
    // The glyphs of `text` from (x, y), each the middle strip of its cell as wide as its ink,
    // clipped to `clip`. With `justify`, a line filling more than three quarters of the clip
    // width is spread to fill it, its words moved apart.
    void LayoutText(std::string_view text, const TGuiRect& clip, float x, float y, float size, bool justify,
                    std::vector<TGuiQuad>& out) const;
    // Whole cells at a fixed advance, unclipped: the editors' plain labels.
    void LayoutFixedText(std::string_view text, float x, float y, float size, std::vector<TGuiQuad>& out) const;

private:
    TGuiQuad Cell(int glyph) const;
};
