/*
 * Renders text from built-in 5 x 7 glyphs as distance-field strokes. Draw maps each nearby pixel
 * into glyph cells, StrokeDistance finds the nearest dot or segment joining lit cells, and
 * GridCoverage turns that distance into antialiased coverage, which Draw blends into the image.
 * Width uses the same advance and cell size as Draw, so callers can centre text.
 */
#include "tools/scenic-mkdata/PixelFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kColumns = 5;
constexpr int kRows = 7;
// A glyph is 5 cells wide, so the advance leaves a 1.5-cell gap between glyphs.
constexpr float kAdvance = 6.5f;  // cells from one glyph to the next
// Parallel strokes one cell apart are left 1 - 2 * 0.48 = 0.04 cells apart.
constexpr float kStroke = 0.48f;  // half the stroke width, in cells

struct Glyph {
    char c;
    const char* rows[kRows];
};

// Each row string is exactly kColumns characters long, with '#' marking a lit cell.
const Glyph kGlyphs[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {".###.", "#...#", "....#", "..##.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {':', {".....", "..#..", "..#..", ".....", "..#..", "..#..", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", "..#..", "..#.."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'c', {".....", ".....", ".###.", "#....", "#....", "#....", ".###."}},
    {'d', {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'g', {".....", ".####", "#...#", "#...#", ".####", "....#", ".###."}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'n', {".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
};

// Unknown characters give nullptr, which Coverage turns into 0. The character then draws as a
// blank with the full advance.
const Glyph* Find(char c)
{
    for (const Glyph& g : kGlyphs) {
        if (g.c == c) {
            return &g;
        }
    }
    return nullptr;
}

bool Lit(const PixelFont::Grid& g, int x, int y)
{
    // Cells outside the grid count as unlit, so the neighbour tests in StrokeDistance need no edge
    // checks.
    return x >= 0 && y >= 0 && x < g.columns && y < g.rowCount && g.rows[y] && g.rows[y][x] == '#';
}

// Projects onto the segment and clamps, so points beyond either end measure to the endpoint, which
// gives strokes round caps. A zero-length segment falls back to point a.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float length = dx * dx + dy * dy;
    const float t = length > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// The distance from (px, py) to the glyph's strokes: lines between lit cells that touch
// side by side, or corner to corner where no side-by-side path joins them; lone cells are dots.
float StrokeDistance(const PixelFont::Grid& g, float px, float py)
{
    float best = 1e9f;
    for (int y = 0; y < g.rowCount; ++y) {
        for (int x = 0; x < g.columns; ++x) {
            if (!Lit(g, x, y)) {
                continue;
            }
            const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
            // The distance to the cell centre makes a lone lit cell a round dot.
            best = std::min(best, std::hypot(px - cx, py - cy));
            // Only forward directions are tried (right, down, down-right, down-left), so each pair
            // of neighbours is joined once.
            const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
            for (const auto& s : steps) {
                if (!Lit(g, x + s[0], y + s[1])) {
                    continue;
                }
                const bool diagonal = s[0] != 0 && s[1] != 0;
                // No diagonal is drawn when either cell beside it is lit, because the side-by-side
                // strokes already join the pair. For example, (0, 0) and (1, 1) with (1, 0) lit
                // get no diagonal.
                if (diagonal && (Lit(g, x + s[0], y) || Lit(g, x, y + s[1]))) {
                    continue;
                }
                best = std::min(best, SegmentDistance(px, py, cx, cy, cx + float(s[0]), cy + float(s[1])));
            }
        }
    }
    return best;
}

}  // namespace

float PixelFont::Coverage(char c, float px, float py, float soft)
{
    const Glyph* g = Find(c);
    if (!g) {
        return 0.0f;
    }
    return GridCoverage({g->rows, kColumns, kRows}, px, py, kStroke, soft);
}

float PixelFont::GridCoverage(const Grid& grid, float px, float py, float halfStroke, float soft)
{
    // d is negative inside a stroke.
    const float d = StrokeDistance(grid, px, py) - halfStroke;
    // Coverage is 0.5 exactly on the stroke's edge. With soft = 1 cell, d = -0.5 gives 1 and d =
    // 0.5 gives 0.
    return std::clamp(0.5f - d / soft, 0.0f, 1.0f);
}

float PixelFont::Width(const std::string& text, float height)
{
    const float cell = height / kRows;
    // The last glyph counts only its 5 columns, not a full advance. Example: height 14 gives cell
    // 2, so "12" is 2 * (6.5 + 5) = 23 pixels wide.
    return text.empty() ? 0.0f : cell * (kAdvance * float(text.size() - 1) + kColumns);
}

void PixelFont::Draw(DemoImage& image, const std::string& text, float x, float y, float height, const Rgba& colour)
{
    const float cell = height / kRows;
    const float soft = 1.0f / cell;  // one pixel of edge
    for (size_t i = 0; i < text.size(); ++i) {
        const float left = x + float(i) * kAdvance * cell;
        // The box is padded by a cell on each side to cover the round caps and the soft edge, both
        // of which reach past the 5 x 7 cells.
        const int x0 = int(std::floor(left - cell)), x1 = int(std::ceil(left + (kColumns + 1) * cell));
        const int y0 = int(std::floor(y - cell)), y1 = int(std::ceil(y + (kRows + 1) * cell));
        for (int py = y0; py <= y1; ++py) {
            for (int px = x0; px <= x1; ++px) {
                // The pixel centre converted into this glyph's cell coordinates.
                const float gx = (float(px) + 0.5f - left) / cell, gy = (float(py) + 0.5f - y) / cell;
                const float coverage = Coverage(text[i], gx, gy, soft);
                if (coverage > 0.0f) {
                    image.Blend(px, py, colour, coverage);
                }
            }
        }
    }
}
