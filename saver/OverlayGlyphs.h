#pragma once
// Which glyph pictures the clock and the frames-per-second counter draw, and where. The
// drawing itself (one textured screen quad per glyph) belongs to the playback.

#include <string>
#include <vector>

// Indices into the glyph set of "Data\Digits\".
enum GlyphIndex : int {
    kGlyphColon = 10,
    kGlyphDot = 11,
    kGlyphA = 12,
    kGlyphM = 13,
    kGlyphP = 14,
    kGlyphCount = 15,
};

// File names of the glyph set, in index order ("digit_0.JPG" ... "digit_P.JPG").
const char* GlyphFileName(int index);
inline constexpr const char* kGlyphFolder = "Data\\Digits\\";

// Positions and sizes in units of the current viewport (0..1 across it).
struct OverlayLayout {
    float glyphHeight = 0.048f;
    float glyphWidth = 0.037f;
    float advanceFactor = 1.0f;
    float clockLeft = 0.7f;
    float clockTop = 0.92f;
    float counterLeft = 0.01f;
    float counterTop = 0.01f;
    float depth = 0.75f;
};

struct GlyphPlacement {
    int glyph = 0;     // index into the glyph set
    int position = 0;  // slot counted from the origin (a slot may stay empty)
    float x = 0.0f;
    float y = 0.0f;
};

// "HH:MM:SS" with hours 00..23.
std::string FormatClockText(int hours, int minutes, int seconds);

// The clock for a local time; the 12-hour clock starts two glyphs further left and ends in
// "AM"/"PM", leaving its first slot empty for hours below 10.
std::vector<GlyphPlacement> ClockGlyphs(int hours, int minutes, int seconds, bool clock24h,
                                        const OverlayLayout& layout = {});

// The counter: "%i" of the value, a non-digit drawn as the dot glyph.
std::vector<GlyphPlacement> CounterGlyphs(int framesPerSecond, const OverlayLayout& layout = {});
