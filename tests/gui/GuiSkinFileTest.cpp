// The skin description: what each element's numbers become, and the reason every kind of bad
// file is refused with.

#include <gtest/gtest.h>

#include <string>

#include "Accepted.h"
#include "gui/GuiSkinFile.h"

namespace {

Parsed<TGuiSkinFile> Parse(const std::string& text) { return ParseSkinFile(BytesOf(text)); }

// `count` elements of kind 0 with one piece, the first `first` (when given) in place of the first.
std::string Skin(int count, const std::string& first = "0 0 0 0 0  0 0 8 8")
{
    std::string text = std::to_string(count) + "\n" + first + "\n";
    for (int e = 1; e < count; ++e) {
        text += "0  0 0 0 0  0 0 8 8\n";
    }
    return text;
}

TEST(GuiSkinFile, ElementsGiveNormalisedEdgesAndPieces)
{
    // A frame moved in by (8, 24, 16, 48) virtual pixels, its pieces cut from a 512 picture.
    const Parsed<TGuiSkinFile> skin =
        Parse(Skin(kGuiSkinElementCount,
                   "3  8 24  16 48\r\n  0 0 4 6  4 0 12 6  12 0 16 6  0 6 4 10  12 6 16 10  0 10 4 16  4 10 12 16  "
                   "12 10 16 16"));
    ASSERT_TRUE(Accepted(skin));
    ASSERT_EQ(skin->elements.size(), size_t(kGuiSkinElementCount));
    const TGuiSkinElement& frame = skin->elements[0];
    EXPECT_EQ(frame.kind, 3);
    EXPECT_FLOAT_EQ(frame.left, 8.0f / 1024.0f);
    EXPECT_FLOAT_EQ(frame.top, 24.0f / 768.0f);
    EXPECT_FLOAT_EQ(frame.right, 16.0f / 1024.0f);
    EXPECT_FLOAT_EQ(frame.bottom, 48.0f / 768.0f);
    ASSERT_EQ(frame.pieces.size(), 8u);
    // The top edge: 8 x 6 pixels of the picture, from u 4/512 to 12/512.
    const TGuiSkinPiece topEdge{8.0f / 1024.0f, 6.0f / 768.0f, 4.0f / 512.0f, 0.0f, 12.0f / 512.0f, 6.0f / 512.0f};
    EXPECT_EQ(frame.pieces[1], topEdge);
    EXPECT_EQ(skin->elements[1].pieces.size(), 1u);
}

TEST(GuiSkinFile, PieceCountFollowsTheKind)
{
    const struct {
        int32_t kind;
        int pieces;
    } cases[] = {{0, 1}, {1, 3}, {2, 3}, {3, 8}, {4, 3}, {5, 3}, {6, 1}, {-1, 1}, {1000, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(GuiSkinPieceCount(c.kind), c.pieces) << "kind " << c.kind;
    }
}

TEST(GuiSkinFile, NumbersReadAsTheScanReadsThem)
{
    // "%i" takes base prefixes; anything after the last element is left alone.
    const Parsed<TGuiSkinFile> skin =
        Parse(Skin(kGuiSkinElementCount, "0x1  1.5 -2  0 0  0 0 16 8  8 0 9 8  9 0 17 8") + "trailing");
    ASSERT_TRUE(Accepted(skin));
    EXPECT_EQ(skin->elements[0].kind, 1);
    EXPECT_FLOAT_EQ(skin->elements[0].top, -2.0f / 768.0f);
    EXPECT_EQ(skin->elements[0].pieces.size(), 3u);
    // An unknown kind still has its one piece, which nothing draws.
    EXPECT_TRUE(Accepted(Parse(Skin(kGuiSkinElementCount, "7  0 0 0 0  0 0 1 1"))));
}

// A skin whose file stops after its first element, `first`.
std::string OnlyFirst(const std::string& first) { return std::to_string(kGuiSkinElementCount) + "\n" + first; }

TEST(GuiSkinFile, RefusesBadFilesWithTheReason)
{
    const std::string cutShort = Skin(kGuiSkinElementCount);
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", "the element count is missing or not a whole number"},
        {"count not a number", "many", "the element count is missing or not a whole number"},
        {"too few for the widgets", Skin(53), "element count 53 is outside 54..1024"},
        {"absurd count", "2000000000", "element count 2000000000 is outside 54..1024"},
        {"count beyond int", "99999999999", "the element count is missing or not a whole number"},
        {"elements missing", "54\n0 0 0 0 0 0 0 8 8\n", "element 1: the kind is missing or not a whole number"},
        {"kind a word", OnlyFirst("frame 0 0 0 0 0 0 8 8"), "element 0: the kind is missing or not a whole number"},
        {"edges cut short", OnlyFirst("0 0 0 0"), "element 0: the four edge values are missing or not numbers"},
        {"edge not finite", OnlyFirst("0 0 nan 0 0 0 0 8 8"),
         "element 0: the four edge values are missing or not numbers"},
        {"edge beyond the screen", OnlyFirst("0 0 0 5000 0 0 0 8 8"),
         "element 0: an edge value is beyond +-1024 pixels"},
        {"piece cut short", OnlyFirst("1 0 0 0 0 0 0 8 8 8 0 9 8"),
         "piece 2 of element 0: the corners are missing or not numbers"},
        {"piece outside the picture", OnlyFirst("0 0 0 0 0 500 0 520 8"),
         "piece 0 of element 0: a corner lies outside the 512x512 picture"},
        {"piece negative", OnlyFirst("0 0 0 0 0 -4 0 8 8"),
         "piece 0 of element 0: a corner lies outside the 512x512 picture"},
        {"piece reversed", OnlyFirst("0 0 0 0 0 8 8 0 0"),
         "piece 0 of element 0: the second corner lies left of or above the first"},
        {"number too long to be one", OnlyFirst("0 0 0 0 0 0 0 8 " + std::string(70, '1')),
         "piece 0 of element 0: the corners are missing or not numbers"},
        {"last element cut short", cutShort.substr(0, cutShort.size() - 3),
         "piece 0 of element 53: the corners are missing or not numbers"},
    };
    for (const auto& c : cases) {
        const Parsed<TGuiSkinFile> skin = Parse(c.text);
        EXPECT_FALSE(skin) << c.name;
        EXPECT_EQ(skin.Reason(), c.reason) << c.name;
    }
}

}  // namespace
