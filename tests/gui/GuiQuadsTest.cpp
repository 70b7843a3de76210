// Where the GUI's quads go: clipping with the texture cut to match, skin elements laid over a
// rectangle by kind, and the font's glyphs (widths, advance, the cell strip, clipping, justified
// lines, bytes beyond the font).

#include <gtest/gtest.h>

#include <vector>

#include "gui/GuiQuads.h"

namespace {

// The clip covers 0.2 to 0.6 on both axes, and texture coordinates are cut in proportion to the
// rectangle. For example, the quad "half left of it" loses 0.1 of its 0.2 width, so uLeft moves
// halfway from 0 to 1, which is 0.5. The quad "a quarter above it" loses 0.1 of its 0.4 height, so
// vTop moves a quarter of the way from 0.2 to 0.6, which is 0.3.
TEST(GuiQuadsTest, AQuadIsCutToTheClipWithItsPictureCutAlike)
{
    const TGuiRect clip{0.2f, 0.2f, 0.4f, 0.4f};
    struct Case {
        const char* what;
        TGuiQuad quad;
        bool kept;
        TGuiQuad expected;
    };
    const Case cases[] = {
        {"inside", {{0.3f, 0.3f, 0.1f, 0.1f}, 0, 0, 1, 1}, true, {{0.3f, 0.3f, 0.1f, 0.1f}, 0, 0, 1, 1}},
        {"half left of it", {{0.1f, 0.3f, 0.2f, 0.1f}, 0, 0, 1, 1}, true, {{0.2f, 0.3f, 0.1f, 0.1f}, 0.5f, 0, 1, 1}},
        {"a quarter above it",
         {{0.3f, 0.1f, 0.1f, 0.4f}, 0.5f, 0.2f, 1, 0.6f},
         true,
         {{0.3f, 0.2f, 0.1f, 0.3f}, 0.5f, 0.3f, 1, 0.6f}},
        {"past the right and bottom",
         {{0.5f, 0.5f, 0.2f, 0.2f}, 0, 0, 0.5f, 0.5f},
         true,
         {{0.5f, 0.5f, 0.1f, 0.1f}, 0, 0, 0.25f, 0.25f}},
        {"over every edge",
         {{0.0f, 0.0f, 0.8f, 0.8f}, 0, 0, 1, 1},
         true,
         {{0.2f, 0.2f, 0.4f, 0.4f}, 0.25f, 0.25f, 0.75f, 0.75f}},
        {"wholly right of it", {{0.6f, 0.3f, 0.1f, 0.1f}, 0, 0, 1, 1}, false, {}},
        {"wholly above it", {{0.3f, 0.0f, 0.1f, 0.2f}, 0, 0, 1, 1}, false, {}},
        {"without area", {{0.3f, 0.3f, 0.0f, 0.1f}, 0, 0, 1, 1}, false, {}},
        {"turned inside out", {{0.3f, 0.3f, -0.1f, 0.1f}, 0, 0, 1, 1}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGuiQuad quad = c.quad;
        // A quad is rejected when it lies wholly outside the clip, when it only meets the clip's
        // edge as "wholly above" does, or when it has zero or negative width. A rejected quad's
        // contents are not checked.
        ASSERT_EQ(ClipGuiQuad(clip, quad), c.kept);
        if (!c.kept) {
            continue;
        }
        EXPECT_NEAR(quad.rect.x, c.expected.rect.x, 1e-6f);
        EXPECT_NEAR(quad.rect.y, c.expected.rect.y, 1e-6f);
        EXPECT_NEAR(quad.rect.width, c.expected.rect.width, 1e-6f);
        EXPECT_NEAR(quad.rect.height, c.expected.rect.height, 1e-6f);
        EXPECT_NEAR(quad.uLeft, c.expected.uLeft, 1e-6f);
        EXPECT_NEAR(quad.vTop, c.expected.vTop, 1e-6f);
        EXPECT_NEAR(quad.uRight, c.expected.uRight, 1e-6f);
        EXPECT_NEAR(quad.vBottom, c.expected.vBottom, 1e-6f);
    }
}

// Builds a skin piece of the given size whose picture starts at u and spans 0.01 in both
// directions.
TGuiSkinPiece Piece(float w, float h, float u) { return {w, h, u, 0.0f, u + 0.01f, 0.01f}; }

// The element's left and top are taken off both the start and the size of the area. For example,
// 0.1, 0.1, 0.51, 0.42 becomes (0.11, 0.12) with size 0.5 by 0.4. In a kind 3 frame the corners
// keep their size, and the edges stretch between them to 0.5 - 2 × 0.05 = 0.40 across and 0.4 - 2
// × 0.04 = 0.32 down.
TEST(GuiQuadsTest, ElementsLayTheirPiecesByKind)
{
    TGuiSkinElement frame;
    frame.kind = 3;
    frame.left = 0.01f;
    frame.top = 0.02f;
    for (int i = 0; i < 8; ++i) {
        frame.pieces.push_back(Piece(0.05f, 0.04f, 0.1f * float(i)));
    }
    std::vector<TGuiQuad> quads;
    LayoutSkinElement(frame, {0.1f, 0.1f, 0.51f, 0.42f}, quads);
    // The area: (0.11, 0.12) 0.5 x 0.4.
    const TGuiRect expected[8] = {
        {0.11f, 0.12f, 0.05f, 0.04f}, {0.16f, 0.12f, 0.40f, 0.04f}, {0.56f, 0.12f, 0.05f, 0.04f},
        {0.11f, 0.16f, 0.05f, 0.32f}, {0.56f, 0.16f, 0.05f, 0.32f}, {0.11f, 0.48f, 0.05f, 0.04f},
        {0.16f, 0.48f, 0.40f, 0.04f}, {0.56f, 0.48f, 0.05f, 0.04f},
    };
    ASSERT_EQ(quads.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(quads[size_t(i)].rect.x, expected[i].x, 1e-6f);
        EXPECT_NEAR(quads[size_t(i)].rect.y, expected[i].y, 1e-6f);
        EXPECT_NEAR(quads[size_t(i)].rect.width, expected[i].width, 1e-6f);
        EXPECT_NEAR(quads[size_t(i)].rect.height, expected[i].height, 1e-6f);
        EXPECT_EQ(quads[size_t(i)].uLeft, 0.1f * float(i)) << "each piece shows its own part of the picture";
    }

    struct Case {
        int kind;
        TGuiRect area;
        std::vector<TGuiRect> rects;
    };
    // Kinds 1 and 2 lay three pieces across the area, at the piece's height or the full height,
    // and kinds 4 and 5 do the same going down. Kind 0 stretches one piece over the whole area,
    // and kind 9 produces nothing. At width 0.08 the middle would be 0.08 - 0.10 = -0.02 wide, so
    // it is dropped and the right end at 0.03 overlaps the left.
    const Case bars[] = {
        {1, {0, 0, 0.5f, 0.3f}, {{0, 0, 0.05f, 0.04f}, {0.05f, 0, 0.4f, 0.04f}, {0.45f, 0, 0.05f, 0.04f}}},
        {2, {0, 0, 0.5f, 0.3f}, {{0, 0, 0.05f, 0.3f}, {0.05f, 0, 0.4f, 0.3f}, {0.45f, 0, 0.05f, 0.3f}}},
        {4, {0, 0, 0.5f, 0.3f}, {{0, 0, 0.05f, 0.04f}, {0, 0.04f, 0.05f, 0.22f}, {0, 0.26f, 0.05f, 0.04f}}},
        {5, {0, 0, 0.5f, 0.3f}, {{0, 0, 0.5f, 0.04f}, {0, 0.04f, 0.5f, 0.22f}, {0, 0.26f, 0.5f, 0.04f}}},
        // Narrower than its ends: the middle would turn inside out and is left out.
        {1, {0, 0, 0.08f, 0.3f}, {{0, 0, 0.05f, 0.04f}, {0.03f, 0, 0.05f, 0.04f}}},
        {0, {0.1f, 0.1f, 0.2f, 0.2f}, {{0.1f, 0.1f, 0.2f, 0.2f}}},
        {9, {0.1f, 0.1f, 0.2f, 0.2f}, {}},
    };
    for (const Case& c : bars) {
        SCOPED_TRACE(c.kind);
        TGuiSkinElement element;
        element.kind = c.kind;
        // Each kind gets as many pieces as GuiSkinPieceCount gives for it.
        element.pieces.assign(size_t(GuiSkinPieceCount(c.kind)), Piece(0.05f, 0.04f, 0.0f));
        quads.clear();
        LayoutSkinElement(element, c.area, quads);
        ASSERT_EQ(quads.size(), c.rects.size());
        for (size_t i = 0; i < quads.size(); ++i) {
            EXPECT_NEAR(quads[i].rect.x, c.rects[i].x, 1e-6f) << i;
            EXPECT_NEAR(quads[i].rect.y, c.rects[i].y, 1e-6f) << i;
            EXPECT_NEAR(quads[i].rect.width, c.rects[i].width, 1e-6f) << i;
            EXPECT_NEAR(quads[i].rect.height, c.rects[i].height, 1e-6f) << i;
        }
    }
}

// A glyph's width is its file width × (size × 0.8) / 32, and the pen advances by 0.95 of that. For
// 'A', width 20 at size 0.05 gives 20 × 0.04 / 32 = 0.025, so 'B' starts at 0.1 + 0.02375.
TEST(GuiQuadsTest, GlyphsAdvanceByTheirWidthsShowTheirInkAndStayInTheClip)
{
    TGuiFontMetrics font;
    font.widths.widths['A' - 32] = 20;
    font.widths.widths['B' - 32] = 12;
    const float size = 0.05f, s = size * 0.8f;
    EXPECT_NEAR(font.TextWidth("AB", size), (20.0f + 12.0f) * s / 32.0f, 1e-7f);
    // Bytes beyond the font show "?" and measure as they show.
    EXPECT_EQ(TGuiFontMetrics::GlyphOf(200), '?' - 32);
    EXPECT_EQ(TGuiFontMetrics::GlyphOf(7), 0);
    EXPECT_NEAR(font.TextWidth("\xC8", size), font.TextWidth("?", size), 1e-7f);

    std::vector<TGuiQuad> quads;
    font.LayoutText("AB", {0, 0, 1, 1}, 0.1f, 0.2f, size, false, quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].rect.width, 20.0f * s / 32.0f, 1e-7f);
    EXPECT_NEAR(quads[1].rect.x, 0.1f + 20.0f * s / 32.0f * 0.95f, 1e-7f);
    EXPECT_EQ(quads[0].rect.height, size);
    // 'A' is glyph 33: row 2, column 1; the middle 20 pixels of its cell.
    EXPECT_NEAR(quads[0].uLeft, (32.0f + 6.0f) / 512.0f, 1e-7f);
    EXPECT_NEAR(quads[0].uRight, (32.0f + 26.0f) / 512.0f, 1e-7f);
    EXPECT_NEAR(quads[0].vTop, 64.0f / 256.0f, 1e-7f);
    EXPECT_NEAR(quads[0].vBottom, 96.0f / 256.0f, 1e-7f);

    quads.clear();
    // The clip ends at 0.12. 'A' runs from 0.1 to 0.125 and is cut to 0.02, while 'B' starts at
    // 0.12375, outside the clip, and is dropped.
    font.LayoutText("ABAB", {0.0f, 0.0f, 0.12f, 1.0f}, 0.1f, 0.2f, size, false, quads);
    ASSERT_EQ(quads.size(), 1u) << "only the first glyph reaches into the clip, cut";
    EXPECT_NEAR(quads[0].rect.width, 0.02f, 1e-6f);
}

// With default widths each glyph is size × 0.8 = 0.04 wide and the pen advances 0.038. The space
// also gets a quad, which makes five. At 1.2 times the measured width, the second word moves by
// its distance 3 × pen times 0.2, and its glyphs keep their spacing. At twice the measured width
// the line is left unspread.
TEST(GuiQuadsTest, AnAlmostFullLineIsSpreadToTheClipWidthWordByWord)
{
    TGuiFontMetrics font;
    const float size = 0.05f;
    const float measured = font.TextWidth("ab cd", size);
    std::vector<TGuiQuad> quads;
    const TGuiRect clip{0.0f, 0.0f, measured * 1.2f, 1.0f};
    font.LayoutText("ab cd", clip, 0.0f, 0.0f, size, true, quads);
    ASSERT_EQ(quads.size(), 5u);
    const float glyph = 32.0f * size * 0.8f / 32.0f, pen = glyph * 0.95f;
    EXPECT_NEAR(quads[1].rect.x, pen, 1e-6f) << "the first word stays";
    EXPECT_NEAR(quads[3].rect.x, 3.0f * pen * 1.2f, 1e-6f) << "the second moves by its distance x (clip / width - 1)";
    EXPECT_NEAR(quads[4].rect.x, 3.0f * pen * 1.2f + pen, 1e-6f);
    // Far too short a line is left as it is.
    quads.clear();
    font.LayoutText("ab cd", {0.0f, 0.0f, measured * 2.0f, 1.0f}, 0.0f, 0.0f, size, true, quads);
    EXPECT_NEAR(quads[3].rect.x, 3.0f * pen, 1e-6f);
}

}  // namespace
