/*
 * Checks how clock and frame-counter values become glyph placements, each holding a glyph index, a
 * slot position and screen coordinates. Slots flattens a placement list back into one int per
 * slot, so each case compares as a plain list. The clock tests cover the 12- and 24-hour layouts,
 * the counter test covers digits and negative values, and the last test covers glyph file names
 * and the text form of a time.
 */
#include <gtest/gtest.h>

#include "saver/OverlayGlyphs.h"

namespace {

// Short aliases keep each expected slot row lined up with the digits beside it.
constexpr int C = kGlyphColon;
constexpr int A = kGlyphA;
constexpr int P = kGlyphP;
constexpr int M = kGlyphM;
constexpr int kEmpty = -1;

// Glyph per slot, kEmpty where nothing is drawn.
std::vector<int> Slots(const std::vector<GlyphPlacement>& glyphs)
{
    std::vector<int> slots;
    for (const GlyphPlacement& g : glyphs) {
        // The vector grows as needed, so placements may arrive in any order. A skipped position
        // stays kEmpty, as the tens digit does for a 12-hour hour below ten.
        if (g.position >= static_cast<int>(slots.size())) {
            slots.resize(static_cast<size_t>(g.position) + 1, kEmpty);
        }
        slots[static_cast<size_t>(g.position)] = g.glyph;
    }
    return slots;
}

TEST(SaverClockGlyphs, TwelveHourClock)
{
    struct Case {
        int h, m, s;
        std::vector<int> slots;
    } cases[] = {
        {0, 5, 9, {1, 2, C, 0, 5, C, 0, 9, A, M}},       {12, 0, 0, {1, 2, C, 0, 0, C, 0, 0, P, M}},
        {9, 30, 0, {kEmpty, 9, C, 3, 0, C, 0, 0, A, M}}, {13, 7, 0, {kEmpty, 1, C, 0, 7, C, 0, 0, P, M}},
        {11, 59, 59, {1, 1, C, 5, 9, C, 5, 9, A, M}},    {23, 59, 59, {1, 1, C, 5, 9, C, 5, 9, P, M}},
        {22, 10, 5, {1, 0, C, 1, 0, C, 0, 5, P, M}},
    };
    for (const Case& c : cases) {
        std::vector<GlyphPlacement> glyphs = ClockGlyphs(c.h, c.m, c.s, false);
        EXPECT_EQ(Slots(glyphs), c.slots) << c.h << ":" << c.m << ":" << c.s;
        for (const GlyphPlacement& g : glyphs) {
            // The 12-hour row starts two slots left of 0.7, so its last slot ends where the
            // 24-hour row does: position 9 lands at 0.7 - 0.074 + 0.333 = 0.959, and 0.7 + 7 *
            // 0.037 is also 0.959.
            EXPECT_FLOAT_EQ(g.x, 0.7f - 2 * 0.037f + g.position * 0.037f);
            EXPECT_FLOAT_EQ(g.y, 0.92f);
        }
    }
}

TEST(SaverClockGlyphs, TwentyFourHourClock)
{
    struct Case {
        int h, m, s;
        std::vector<int> slots;
    } cases[] = {
        {23, 59, 59, {2, 3, C, 5, 9, C, 5, 9}},
        {0, 0, 0, {0, 0, C, 0, 0, C, 0, 0}},
        {7, 4, 30, {0, 7, C, 0, 4, C, 3, 0}},
    };
    for (const Case& c : cases) {
        std::vector<GlyphPlacement> glyphs = ClockGlyphs(c.h, c.m, c.s, true);
        EXPECT_EQ(Slots(glyphs), c.slots);
        ASSERT_EQ(glyphs.size(), 8u);
        EXPECT_FLOAT_EQ(glyphs.front().x, 0.7f);
        EXPECT_FLOAT_EQ(glyphs.back().x, 0.7f + 7 * 0.037f);
    }
}

TEST(SaverCounterGlyphs, DigitsAndOtherCharacters)
{
    struct Case {
        int fps;
        std::vector<int> glyphs;
    } cases[] = {
        {0, {0}},
        {60, {6, 0}},
        {1234, {1, 2, 3, 4}},
        {-5, {kGlyphDot, 5}},
    };
    for (const Case& c : cases) {
        std::vector<GlyphPlacement> glyphs = CounterGlyphs(c.fps);
        EXPECT_EQ(Slots(glyphs), c.glyphs) << c.fps;
        EXPECT_FLOAT_EQ(glyphs.front().x, 0.01f);
        EXPECT_FLOAT_EQ(glyphs.front().y, 0.01f);
        // The counter grows to the right from 0.01. For 1234 the fourth glyph sits at 0.01 + 3 *
        // 0.037 = 0.121.
        EXPECT_FLOAT_EQ(glyphs.back().x, 0.01f + static_cast<float>(glyphs.size() - 1) * 0.037f);
    }
}

TEST(SaverClockGlyphs, GlyphFilesAndTimeText)
{
    EXPECT_STREQ(GlyphFileName(0), "digit_0.JPG");
    EXPECT_STREQ(GlyphFileName(kGlyphColon), "digit_ddot.JPG");
    EXPECT_STREQ(GlyphFileName(kGlyphDot), "digit_dot.JPG");
    EXPECT_STREQ(GlyphFileName(kGlyphP), "digit_P.JPG");
    EXPECT_STREQ(GlyphFileName(kGlyphCount), "");
    EXPECT_EQ(FormatClockText(0, 5, 9), "00:05:09");
    EXPECT_EQ(FormatClockText(23, 59, 60), "23:59:00") << "a leap second never breaks the glyph range";
}

}  // namespace
