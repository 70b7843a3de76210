#include "tools/scenic-mkdata/GuiData.h"

#include <cmath>
#include <utility>
#include <vector>

#include "gui/GuiPalette.h"
#include "tools/scenic-mkdata/GuiFont.h"
#include "tools/scenic-mkdata/GuiPainter.h"
#include "tools/scenic-mkdata/GuiSkin.h"

namespace {

const Rgba kWhite{1, 1, 1, 1};
const Rgba kInk{0.12f, 0.12f, 0.2f, 1};

DemoImage Palette()
{
    return Paint(kGuiPaletteSize, kGuiPaletteSize, [](float u, float v) {
        const TGuiColour c = GuiPaletteAt(u, v);
        return Rgba{c.red, c.green, c.blue, 1.0f};
    });
}

// A ring with a dark rim, to be seen on every colour of the palette; its centre (the middle of
// the 16 x 16 picture) is the colour picked.
DemoImage PalettePointer()
{
    DemoImage image(16, 16, {1, 1, 1, 0});
    GuiPainter p(image);
    for (const auto& [width, colour] : {std::pair{3.5f, kInk}, std::pair{1.5f, kWhite}}) {
        std::vector<PaintPoint> ring;
        for (int i = 0; i <= 32; ++i) {
            const float a = 6.2831853f * float(i) / 32.0f;
            ring.push_back({8.0f + 4.5f * std::cos(a), 8.0f + 4.5f * std::sin(a)});
        }
        p.Stroke(ring, width, colour);
    }
    return image;
}

// A small white-rimmed triangle pointing left, at the brightness strip it follows.
DemoImage BrightnessArrow()
{
    DemoImage image(16, 16, {1, 1, 1, 0});
    GuiPainter p(image);
    const std::vector<PaintPoint> triangle{{3.0f, 8.0f}, {13.0f, 2.5f}, {13.0f, 13.5f}};
    p.Stroke({triangle[0], triangle[1], triangle[2], triangle[0]}, 2.5f, kWhite);
    p.Polygon(triangle, kInk);
    return image;
}

// The mouse pointer: an arrow whose tip lies 5 pixels in from the left edge of its 32 x 32
// picture, where the editors put the pointer's position. `mask` paints the mask picture (the
// whole arrow white), otherwise the colour picture (white inside a black rim) on black.
DemoImage Cursor(bool mask)
{
    DemoImage image(32, 32, {0, 0, 0, 1});
    GuiPainter p(image);
    const float tipX = 5.5f, tipY = 1.0f, s = 1.25f;
    std::vector<PaintPoint> arrow;
    for (const PaintPoint& q : std::vector<PaintPoint>{
             {0, 0}, {0, 16}, {3.8f, 12.4f}, {6.4f, 18.5f}, {9.0f, 17.4f}, {6.5f, 11.4f}, {11.5f, 11.4f}}) {
        arrow.push_back({tipX + s * q.x, tipY + s * q.y});
    }
    std::vector<PaintPoint> rim = arrow;
    rim.push_back(arrow[0]);
    p.Polygon(arrow, kWhite);
    p.Stroke(rim, 1.5f, mask ? kWhite : Rgba{0, 0, 0, 1});
    return image;
}

}  // namespace

bool WriteGuiData(const DemoSink& write)
{
    return WriteGuiSkin(write) && WriteGuiFont(write) && write("GUI/Pallete.jpg", Palette().Jpeg(95)) &&
           write("GUI/Pointer.tga", PalettePointer().Tga()) && write("GUI/ColorArrow.tga", BrightnessArrow().Tga()) &&
           write("GUI/Cur.BMP", Cursor(false).Bmp()) && write("GUI/Cur_alpha.BMP", Cursor(true).Bmp());
}
