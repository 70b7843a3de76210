// The font's width file: the width rule, and the reason every kind of bad file is refused with.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "Accepted.h"
#include "gui/GuiFontWidths.h"

namespace {

// Runs the width parser over the bytes of a string, so cases can be written as text.
Parsed<TGuiFontWidths> Parse(const std::string& text) { return ParseFontWidths(BytesOf(text)); }

// `count` lines "character=width", all of width 10 except those given in `widths`.
std::string Widths(int count, const std::string& firstLines = "")
{
    std::string text = firstLines;
    // Counting starts after the lines already in firstLines, so the text always holds exactly
    // count entries. For example, with firstLines "32=8\n", g starts at 1 and the filler begins at
    // "33=10".
    for (int g = int(std::count(firstLines.begin(), firstLines.end(), '\n')); g < count; ++g) {
        text += std::to_string(32 + g) + "=10\n";
    }
    return text;
}

// The width read from the file gets two pixels added and is capped at the 32-pixel cell. For
// example, 29 gives 31, 31 gives 32, and INT_MAX gives 32 without overflowing.
TEST(GuiFontWidths, AFileWidthGetsAPixelEitherSideUpToTheCell)
{
    const struct {
        int32_t file;
        int32_t width;
    } cases[] = {{10, 12}, {30, 32}, {29, 31}, {31, 32}, {0, 2}, {INT_MAX, 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(GuiGlyphWidth(c.file), c.width) << c.file;
    }
}

TEST(GuiFontWidths, ReadsEveryGlyphInOrder)
{
    // The parser accepts CRLF line ends, blanks after the sign and a hex character number, and it
    // ignores text after the 128th entry. Each entry's width plus 2 is stored in order: 8 gives
    // 10, 4 gives 6, 30 gives 32, and the filler's 10 gives 12.
    const Parsed<TGuiFontWidths> font = Parse(Widths(kGuiFontGlyphCount, "32=8\r\n33=\t4\n0x22=30\n") + "extra");
    ASSERT_TRUE(Accepted(font));
    EXPECT_EQ(font->widths[0], 10);
    EXPECT_EQ(font->widths[1], 6);
    EXPECT_EQ(font->widths[2], 32);
    EXPECT_EQ(font->widths[127], 12);
}

TEST(GuiFontWidths, RefusesBadFilesWithTheReason)
{
    // Entries are counted from 1. A blank before the sign, a missing width, a word, or a value
    // past the range of int all give the same malformed reason. A negative width gets its own
    // reason.
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", "the file ends after 0 of the 128 glyph widths"},
        {"short", Widths(100), "the file ends after 100 of the 128 glyph widths"},
        {"no equals sign", Widths(128, "32 8\n"), "entry 1 is not written number=width"},
        {"blank before the sign", Widths(128, "32=8\n33 =8\n"), "entry 2 is not written number=width"},
        {"width missing", "32=", "entry 1 is not written number=width"},
        {"width a word", Widths(128, "32=wide\n"), "entry 1 is not written number=width"},
        {"width beyond int", Widths(128, "32=4294967296\n"), "entry 1 is not written number=width"},
        {"negative width", Widths(128, "32=8\n33=-3\n"), "entry 2 gives the negative width -3"},
    };
    for (const auto& c : cases) {
        const Parsed<TGuiFontWidths> font = Parse(c.text);
        EXPECT_FALSE(font) << c.name;
        EXPECT_EQ(font.Reason(), c.reason) << c.name;
    }
}

}  // namespace
