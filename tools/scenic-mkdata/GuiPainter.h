#pragma once
// Flat shapes for the editors' GUI pictures (skin, pointers, cursor): rounded boxes with an
// optional border and strokes along polylines, all edges anti-aliased over one pixel. Shapes
// lay over what is already painted ("over" with straight alpha), so a transparent picture takes
// the colour of the first shape on it, and its edges keep that colour instead of fading to black
// when the texture is filtered.

#include <vector>

#include "tools/scenic-mkdata/DemoImage.h"

struct PaintRect {
    float x = 0, y = 0, width = 0, height = 0;  // pixels
};

struct PaintPoint {
    float x = 0, y = 0;
};

struct BoxStyle {
    Rgba fill{0, 0, 0, 0};
    Rgba border{0, 0, 0, 0};
    float borderWidth = 0;
    float radius = 0;
    // Edges left open: the shape runs on past them, so the box ends there without a border or
    // rounded corners (a tab open towards its page).
    bool openLeft = false, openTop = false, openRight = false, openBottom = false;
};

class GuiPainter {
public:
    explicit GuiPainter(DemoImage& image) : image_(image) {}

    // The box fills `box`; pixels outside `clip` are left alone.
    void Box(const PaintRect& box, const BoxStyle& style, const PaintRect& clip);
    void Box(const PaintRect& box, const BoxStyle& style) { Box(box, style, box); }
    // Every pixel of `area` fully covered.
    void Fill(const PaintRect& area, const Rgba& colour);
    // A line `width` pixels wide through `points`, with round ends and joints.
    void Stroke(const std::vector<PaintPoint>& points, float width, const Rgba& colour);
    // A disc.
    void Dot(const PaintPoint& centre, float radius, const Rgba& colour);
    // The inside of a closed outline (any shape, even-odd), its edge pixels covered in part.
    void Polygon(const std::vector<PaintPoint>& points, const Rgba& colour);

    // `colour` over the pixel with opacity coverage * colour.a.
    void Over(int x, int y, const Rgba& colour, float coverage);

private:
    DemoImage& image_;
};
