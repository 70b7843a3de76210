/*
 * Paints anti-aliased shapes into the DemoImage the painter holds. Box, Stroke and Dot measure a
 * signed distance from each pixel centre in a span to the shape's edge and turn it into coverage
 * with Coverage. Polygon instead counts 4 x 4 sub-samples inside its outline. Every shape ends in
 * Over, the one place a pixel changes, and Over skips pixels outside the picture, so shapes may
 * cross its edges.
 */
#include "tools/scenic-mkdata/GuiPainter.h"

#include <algorithm>
#include <cmath>

namespace {

float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Signed distance from (px, py) to a box with rounded corners (negative inside).
float BoxDistance(float px, float py, const PaintRect& box, float radius)
{
    const float halfW = 0.5f * box.width, halfH = 0.5f * box.height;
    // The radius is clamped to the half sizes so corners never overlap. Example: in a 10 x 10 box
    // with radius 2, the centre gives qx = qy = -3 and a distance of -3 - 2 = -5, five pixels
    // inside.
    radius = std::min({radius, halfW, halfH});
    const float qx = std::fabs(px - box.x - halfW) - halfW + radius;
    const float qy = std::fabs(py - box.y - halfH) - halfH + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SegmentDistance(const PaintPoint& p, const PaintPoint& a, const PaintPoint& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = dx * dx + dy * dy;
    // t is p's projection onto a to b, clamped to the segment; a zero-length segment uses t = 0,
    // the distance to a.
    const float t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0f, 1.0f) : 0.0f;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The pixels a rectangle touches, widened by `margin`.
struct PixelSpan {
    int x0, y0, x1, y1;
};

PixelSpan SpanOf(float left, float top, float right, float bottom, float margin)
{
    return {int(std::floor(left - margin)), int(std::floor(top - margin)), int(std::ceil(right + margin)),
            int(std::ceil(bottom + margin))};
}

bool Inside(const std::vector<PaintPoint>& points, float x, float y)
{
    bool inside = false;
    // An even-odd crossing test; j starts at the last point so the closing edge counts. The first
    // condition makes a.y differ from b.y, so the division is never by zero. Polygon only calls
    // this with three or more points.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const PaintPoint& a = points[i];
        const PaintPoint& b = points[j];
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) {
            inside = !inside;
        }
    }
    return inside;
}

}  // namespace

void GuiPainter::Over(int x, int y, const Rgba& colour, float coverage)
{
    if (x < 0 || y < 0 || x >= image_.Width() || y >= image_.Height()) {
        return;
    }
    const float a = std::clamp(coverage * colour.a, 0.0f, 1.0f);
    if (a <= 0.0f) {
        return;
    }
    Rgba& p = image_.At(x, y);
    // Straight-alpha over: on a fully transparent pixel, below is 0 and the new colour is taken
    // whole, whatever colour the pixel held. alpha is above 0 because a is.
    const float below = p.a * (1.0f - a);
    const float alpha = a + below;
    p = {(colour.r * a + p.r * below) / alpha, (colour.g * a + p.g * below) / alpha,
         (colour.b * a + p.b * below) / alpha, alpha};
}

void GuiPainter::Box(const PaintRect& box, const BoxStyle& style, const PaintRect& clip)
{
    // Open edges: the shape reaches past them by more than its corners' radius and border.
    const float reach = style.radius + style.borderWidth + 2.0f;
    PaintRect shape = box;
    if (style.openLeft) {
        shape.x -= reach;
        shape.width += reach;
    }
    if (style.openTop) {
        shape.y -= reach;
        shape.height += reach;
    }
    shape.width += style.openRight ? reach : 0.0f;
    shape.height += style.openBottom ? reach : 0.0f;
    // Only the clip's pixels are visited, so the box is cut at the clip's edge.
    const PixelSpan span = SpanOf(clip.x, clip.y, clip.x + clip.width, clip.y + clip.height, 0.0f);
    for (int y = span.y0; y < span.y1; ++y) {
        for (int x = span.x0; x < span.x1; ++x) {
            const float d = BoxDistance(float(x) + 0.5f, float(y) + 0.5f, shape, style.radius);
            const float outer = Coverage(d);
            // inner is the coverage borderWidth further in. With a 1-pixel border, d = -0.5 gives
            // outer 1 and inner 0, all ring; d = -1.5 gives inner 1, all fill.
            const float inner = Coverage(d + style.borderWidth);
            // The border's ring and the inside together, then laid over the picture at once.
            const float ringA = (outer - inner) * style.border.a, fillA = inner * style.fill.a;
            const float a = ringA + fillA;
            if (a > 0.0f) {
                const Rgba c{(style.border.r * ringA + style.fill.r * fillA) / a,
                             (style.border.g * ringA + style.fill.g * fillA) / a,
                             (style.border.b * ringA + style.fill.b * fillA) / a, a};
                Over(x, y, c, 1.0f);
            }
        }
    }
}

void GuiPainter::Fill(const PaintRect& area, const Rgba& colour)
{
    const PixelSpan span = SpanOf(area.x, area.y, area.x + area.width, area.y + area.height, 0.0f);
    for (int y = span.y0; y < span.y1; ++y) {
        for (int x = span.x0; x < span.x1; ++x) {
            Over(x, y, colour, 1.0f);
        }
    }
}

void GuiPainter::Stroke(const std::vector<PaintPoint>& points, float width, const Rgba& colour)
{
    if (points.empty()) {
        return;
    }
    float left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (const PaintPoint& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // A margin of the full width covers the half-width the line reaches past its points plus the
    // anti-aliased band.
    const PixelSpan span = SpanOf(left, top, right, bottom, width);
    for (int y = span.y0; y < span.y1; ++y) {
        for (int x = span.x0; x < span.x1; ++x) {
            const PaintPoint p{float(x) + 0.5f, float(y) + 0.5f};
            // Starting from the distance to the first point makes a lone point a disc, which Dot
            // relies on.
            float d = SegmentDistance(p, points[0], points[0]);
            for (size_t i = 1; i < points.size(); ++i) {
                d = std::min(d, SegmentDistance(p, points[i - 1], points[i]));
            }
            // Coverage is 0.5 where the distance equals half the width; for example, a pixel
            // centre 1 pixel from a 2-wide line.
            Over(x, y, colour, Coverage(d - 0.5f * width));
        }
    }
}

void GuiPainter::Dot(const PaintPoint& centre, float radius, const Rgba& colour)
{
    Stroke({centre}, 2.0f * radius, colour);
}

void GuiPainter::Polygon(const std::vector<PaintPoint>& points, const Rgba& colour)
{
    if (points.size() < 3) {
        return;
    }
    float left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (const PaintPoint& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Four by four samples a pixel: enough for edges a pixel wide.
    constexpr int kSamples = 4;
    const PixelSpan span = SpanOf(left, top, right, bottom, 1.0f);
    for (int y = span.y0; y < span.y1; ++y) {
        for (int x = span.x0; x < span.x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    hits += Inside(points, float(x) + (float(sx) + 0.5f) / kSamples,
                                   float(y) + (float(sy) + 0.5f) / kSamples);
                }
            }
            // Coverage is the share of the 16 samples inside, so a half-covered pixel gets 8/16.
            Over(x, y, colour, float(hits) / float(kSamples * kSamples));
        }
    }
}
