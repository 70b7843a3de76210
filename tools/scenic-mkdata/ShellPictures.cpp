/*
 * Paints the saver shell's pictures (loading screen, corner ornaments, clock digit tiles, dialog
 * bitmaps and icon) and hands each one, encoded, to a DemoSink. Most start from Vignette, a
 * landscape painted per pixel with Noise ridges, which is then darkened, titled with PixelFont or
 * framed. Noise always uses the same seed, so every run writes the same pictures.
 * WriteShellPictures stops at the first write that fails.
 */
#include "tools/scenic-mkdata/ShellPictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/scenic-mkdata/DemoImage.h"
#include "tools/scenic-mkdata/Noise.h"
#include "tools/scenic-mkdata/PixelFont.h"

namespace {

const Rgba kGold{0.86f, 0.68f, 0.32f};
const Rgba kTitle{1.0f, 0.96f, 0.88f};

// Smoothstep. With edge0 above edge1 it falls instead of rising, as in Smooth(0.35f, 0.0f, sun).
float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// ---- the garden in miniature --------------------------------------------------------------

// Sky, sun, two rows of hills and the round temple in the middle: the demo's own view, painted
// flat for the pictures that show before or beside it. Works at any size.
DemoImage Vignette(int width, int height)
{
    const Noise noise(307);
    DemoImage image(width, height);
    const float w = float(width), h = float(height);
    const float sunX = 0.74f * w, sunY = 0.3f * h;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = (float(x) + 0.5f) / w, v = (float(y) + 0.5f) / h;
            // The sky blends from blue at the top to warm at 66% of the height, and stays warm
            // below that.
            const float horizon = std::pow(std::min(v / 0.66f, 1.0f), 1.8f);
            Rgba c = Mix(Rgba{0.20f, 0.40f, 0.76f}, Rgba{0.96f, 0.86f, 0.70f}, horizon);
            // Distance from the sun in units of picture height, so the glow keeps its proportion
            // at any size. Glow is strongest at the centre (0.8 mix) and gone at 0.35 h.
            const float sun = std::hypot(float(x) - sunX, (float(y) - sunY)) / h;
            c = Mix(c, Rgba{1.0f, 0.97f, 0.88f}, Smooth(0.35f, 0.0f, sun) * 0.8f);
            // Each ridge is a 1-D noise profile across u, with y held at a different fixed value
            // so the two ridges differ. The far ridge lies between 0.55 and 0.6 of the height, the
            // near one between 0.64 and 0.7. The ±0.004 band gives each ridge a soft edge.
            const float far = 0.6f - 0.05f * noise.Fractal(u * 5.0f, 1.0f, 4);
            const float near = 0.7f - 0.06f * noise.Fractal(u * 3.0f, 5.0f, 4);
            c = Mix(c, Rgba{0.50f, 0.58f, 0.70f}, Smooth(far - 0.004f, far + 0.004f, v));
            // Near hills darken from 70% of the height down to the bottom.
            c = Mix(c, Mix(Rgba{0.36f, 0.52f, 0.22f}, Rgba{0.16f, 0.28f, 0.10f}, Smooth(0.7f, 1.0f, v)),
                    Smooth(near - 0.004f, near + 0.004f, v));
            image.At(x, y) = c;
        }
    }
    // The temple: plinth, six columns, the lintel, lit from the right like the scene.
    auto rect = [&](float x0, float y0, float x1, float y1, const Rgba& left, const Rgba& right) {
        for (int y = int(y0 * h); y < int(std::ceil(y1 * h)); ++y) {
            for (int x = int(x0 * w); x < int(std::ceil(x1 * w)); ++x) {
                // Colour runs from `left` to `right` across the rectangle, which lights it from
                // the right.
                const float t = (float(x) / w - x0) / std::max(x1 - x0, 1e-3f);
                // cover is how much of the pixel lies inside the rectangle, clamped to 0 ... 1, so
                // edges at fractional positions are antialiased.
                const float cover = std::clamp(std::min({float(x) + 1.0f - x0 * w, x1 * w - float(x),
                                                         float(y) + 1.0f - y0 * h, y1 * h - float(y)}),
                                               0.0f, 1.0f);
                image.Blend(x, y, Mix(left, right, t), cover);
            }
        }
    };
    const Rgba shade{0.66f, 0.62f, 0.58f}, lit{0.98f, 0.95f, 0.88f};
    rect(0.30f, 0.705f, 0.70f, 0.73f, shade, lit);
    rect(0.33f, 0.685f, 0.67f, 0.705f, shade, lit);
    for (int k = 0; k < 6; ++k) {
        // Six columns centred from 0.36 to 0.64 of the width, 0.056 apart.
        const float cx = 0.36f + 0.056f * float(k);
        rect(cx - 0.011f, 0.50f, cx + 0.011f, 0.685f, shade, lit);
    }
    rect(0.335f, 0.47f, 0.665f, 0.50f, shade, lit);
    return image;
}

void Darken(DemoImage& image, float top, float bottom)
{
    for (int y = 0; y < image.Height(); ++y) {
        // Row 0 is scaled by `top` and the last row by `bottom`, linearly in between.
        const float k = top + (bottom - top) * float(y) / float(image.Height() - 1);
        for (int x = 0; x < image.Width(); ++x) {
            image.At(x, y) = Scale(image.At(x, y), k);
        }
    }
}

// Text centred on `centreX`, with a soft dark shadow so it reads over the picture.
void Title(DemoImage& image, const std::string& text, float centreX, float top, float height, const Rgba& colour)
{
    const float left = centreX - 0.5f * PixelFont::Width(text, height);
    // The shadow is offset by half a glyph cell, since a cell is height / 7.
    const float offset = height / 14.0f;
    PixelFont::Draw(image, text, left + offset, top + offset, height, Rgba{0, 0, 0, 0.55f});
    PixelFont::Draw(image, text, left, top, height, colour);
}

// ---- loading screen -----------------------------------------------------------------------

DemoImage Loader()
{
    DemoImage image = Vignette(1024, 768);
    // Darkening from 0.75 at the top to 0.45 at the bottom lets the titles stand out.
    Darken(image, 0.75f, 0.45f);
    Title(image, "Morvel Scenic", 512.0f, 190.0f, 56.0f, kTitle);
    Title(image, "Loading", 512.0f, 630.0f, 24.0f, kGold);
    return image;
}

// The top-left corner ornament: two gold arcs round the corner, a bracket along both edges
// and a diamond where they meet. The other corners are its mirror images.
DemoImage CornerTopLeft()
{
    constexpr int kSize = 128;
    // Fully transparent pixels keep the gold colour, so their colour matches the strokes.
    DemoImage image(kSize, kSize, Rgba{kGold.r, kGold.g, kGold.b, 0.0f});
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float r = std::hypot(px, py);
            // Arcs of radius 70 and 84 around the corner. The + 0.6 makes the outer arc thinner.
            float d = std::min(std::fabs(r - 70.0f), std::fabs(r - 84.0f) + 0.6f);
            const float bracket =
                std::min(std::max(std::fabs(px - 10.0f), py - 112.0f), std::max(std::fabs(py - 10.0f), px - 112.0f));
            d = std::min(d, std::max(bracket, 0.0f));
            const float diamond = std::fabs(px - 30.0f) + std::fabs(py - 30.0f) - 9.0f;
            d = std::min(d, std::max(diamond, 0.0f));
            // Strokes fade out towards the picture's inner edges, so the ornament has no hard end.
            const float alpha = Smooth(2.4f, 1.2f, d) * Smooth(kSize - 2.0f, kSize - 20.0f, std::max(px, py));
            // Bright gold near the corner, darkening to 70% from a radius of 60 outwards.
            Rgba c = Mix(Scale(kGold, 0.7f), kGold, Smooth(60.0f, 0.0f, r));
            c.a = alpha;
            image.At(x, y) = c;
        }
    }
    return image;
}

DemoImage Mirror(const DemoImage& source, bool flipX, bool flipY)
{
    DemoImage image(source.Width(), source.Height());
    for (int y = 0; y < source.Height(); ++y) {
        for (int x = 0; x < source.Width(); ++x) {
            image.At(x, y) = source.At(flipX ? source.Width() - 1 - x : x, flipY ? source.Height() - 1 - y : y);
        }
    }
    return image;
}

// ---- clock digits -------------------------------------------------------------------------

// A glyph is drawn as an opaque tile, so the tile is part of the look: deep blue, a little
// lighter at the top, and a warm white character.
DemoImage Digit(char c)
{
    constexpr int kSize = 64;
    DemoImage image(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        // t runs from 0 at the top row, the lighter colour, to 1 at the bottom.
        const float t = float(y) / float(kSize - 1);
        for (int x = 0; x < kSize; ++x) {
            image.At(x, y) = Mix(Rgba{0.10f, 0.13f, 0.22f}, Rgba{0.03f, 0.04f, 0.08f}, t);
        }
    }
    const float height = 42.0f;
    // Width("0", 42) is 30, since a lone glyph counts only its 5 cells of 6 pixels, so the glyph
    // starts at x = 17. Rows 11 ... 53 centre it vertically in the 64-pixel tile.
    PixelFont::Draw(image, std::string(1, c), 0.5f * (kSize - PixelFont::Width("0", height)), 11.0f, height, kTitle);
    return image;
}

// ---- dialog pictures ----------------------------------------------------------------------

DemoImage Framed(DemoImage image, int border)
{
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            // edge is the pixel's distance to the nearest side of the picture.
            const int edge = std::min({x, y, image.Width() - 1 - x, image.Height() - 1 - y});
            if (edge < border) {
                // The outermost ring is a darker gold than the rest of the border.
                image.At(x, y) = edge == 0 ? Scale(kGold, 0.55f) : kGold;
            }
        }
    }
    return image;
}

DemoImage SettingsPicture()
{
    DemoImage image = Vignette(200, 140);
    Title(image, "Scenic", 100.0f, 12.0f, 21.0f, kTitle);
    return Framed(image, 2);
}

}  // namespace

DemoImage SaverIconPicture() { return Framed(Vignette(64, 64), 2); }

bool WriteShellPictures(const DemoSink& write)
{
    struct DigitFile {
        const char* name;
        char glyph;
    };
    // File names differ from the glyphs for ':' (ddot) and '.' (dot).
    const DigitFile digits[] = {{"0", '0'},    {"1", '1'},   {"2", '2'}, {"3", '3'}, {"4", '4'},
                                {"5", '5'},    {"6", '6'},   {"7", '7'}, {"8", '8'}, {"9", '9'},
                                {"ddot", ':'}, {"dot", '.'}, {"A", 'A'}, {"M", 'M'}, {"P", 'P'}};
    for (const DigitFile& d : digits) {
        // Digits are written as ".JPG". SaverData's SettingsName relies on this four-character
        // ending when it renames them.
        if (!write(std::string("Digits/digit_") + d.name + ".JPG", Digit(d.glyph).Jpeg(95))) {
            return false;
        }
    }
    const DemoImage corner = CornerTopLeft();
    // The corners are mirror images of the top-left one: ru flips x, ld flips y and rd flips both.
    return write("Notification/Loader.jpg", Loader().Jpeg(92)) && write("Notification/loader_lu.tga", corner.Tga()) &&
           write("Notification/loader_ru.tga", Mirror(corner, true, false).Tga()) &&
           write("Notification/loader_ld.tga", Mirror(corner, false, true).Tga()) &&
           write("Notification/loader_rd.tga", Mirror(corner, true, true).Tga()) &&
           write("Bitmap/Preview.bmp", Framed(Vignette(152, 112), 1).Bmp()) &&
           write("Bitmap/screen_settings.bmp", SettingsPicture().Bmp()) &&
           write("Bitmap/Logo.bmp", SaverIconPicture().Bmp());
}
