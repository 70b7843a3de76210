/*
 * Turns a time of day or a frames-per-second value into glyph indices with slot numbers and
 * viewport coordinates, which the playback draws. FormatClockText wraps each field into range and
 * gives a fixed eight-character text. ClockGlyphs reads its digits and colons from that text; the
 * 12-hour form swaps in its own hour and adds AM or PM. CounterGlyphs maps the printed number
 * character by character.
 */
#include "saver/OverlayGlyphs.h"

#include <cstdio>

namespace {

constexpr const char* kGlyphFiles[kGlyphCount] = {
    "digit_0.JPG",    "digit_1.JPG",   "digit_2.JPG", "digit_3.JPG", "digit_4.JPG",
    "digit_5.JPG",    "digit_6.JPG",   "digit_7.JPG", "digit_8.JPG", "digit_9.JPG",
    "digit_ddot.JPG", "digit_dot.JPG", "digit_A.JPG", "digit_M.JPG", "digit_P.JPG",
};

// C++ `%` keeps the sign of the dividend, so a negative remainder is shifted up: Wrap(-1, 24)
// gives -1, then 23. `range` must not be zero.
int Wrap(int value, int range)
{
    value %= range;
    return value < 0 ? value + range : value;
}

}  // namespace

const char* GlyphFileName(int index) { return index >= 0 && index < kGlyphCount ? kGlyphFiles[index] : ""; }

std::string FormatClockText(int hours, int minutes, int seconds)
{
    char text[16];
    // The fields are wrapped first, so the text is always exactly eight characters and fits the
    // buffer.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", Wrap(hours, 24), Wrap(minutes, 60), Wrap(seconds, 60));
    return text;
}

std::vector<GlyphPlacement> ClockGlyphs(int hours, int minutes, int seconds, bool clock24h, const OverlayLayout& layout)
{
    const std::string text = FormatClockText(hours, minutes, seconds);
    const float advance = layout.glyphWidth * layout.advanceFactor;
    std::vector<GlyphPlacement> glyphs;
    auto place = [&](float left, int position, int glyph) {
        glyphs.push_back({glyph, position, left + static_cast<float>(position) * advance, layout.clockTop});
    };
    if (clock24h) {
        for (int i = 0; i < 8; ++i) {
            // The colons map through the same subtraction: ':' minus '0' is 10, which is
            // kGlyphColon.
            place(layout.clockLeft, i, text[static_cast<size_t>(i)] - '0');
        }
        return glyphs;
    }
    // The two AM/PM slots are added on the left, so the text still ends where the 24-hour clock
    // ends: 0.7 - 2 × 0.037 = 0.626 with the default layout.
    const float left = layout.clockLeft - 2.0f * advance;
    int h = Wrap(hours, 24);
    const bool pm = h >= 12;
    // Hours 13..23 become 1..11, 0 becomes 12 (AM), and 12 stays 12 (PM).
    if (h > 12) {
        h -= 12;
    } else if (h == 0) {
        h = 12;
    }
    // The tens digit is left out rather than drawn as zero: 9 h fills only slot 1.
    if (h / 10 != 0) {
        place(left, 0, h / 10);
    }
    place(left, 1, h % 10);
    for (int i = 2; i < 8; ++i) {
        place(left, i, text[static_cast<size_t>(i)] - '0');
    }
    place(left, 8, pm ? kGlyphP : kGlyphA);
    place(left, 9, kGlyphM);
    return glyphs;
}

std::vector<GlyphPlacement> CounterGlyphs(int framesPerSecond, const OverlayLayout& layout)
{
    char text[16];
    std::snprintf(text, sizeof text, "%i", framesPerSecond);
    const float advance = layout.glyphWidth * layout.advanceFactor;
    std::vector<GlyphPlacement> glyphs;
    for (int i = 0; text[i] != '\0'; ++i) {
        const char c = text[i];
        // Any non-digit is drawn as the dot, so -5 gives dot, 5.
        const int glyph = c >= '0' && c <= '9' ? c - '0' : kGlyphDot;
        glyphs.push_back({glyph, i, layout.counterLeft + static_cast<float>(i) * advance, layout.counterTop});
    }
    return glyphs;
}
