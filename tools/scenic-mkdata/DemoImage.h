#pragma once
// A picture being painted by the demo generators: RGBA pixels as floats in 0 ... 1, written out
// as JPEG, TGA, BMP or PNG bytes. Painting in floats keeps soft gradients free of banding until
// the one rounding at the end.

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

Rgba Mix(const Rgba& a, const Rgba& b, float t);
Rgba Scale(const Rgba& c, float s);  // the colour channels only

class DemoImage {
public:
    DemoImage(int width, int height, const Rgba& fill = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    const Rgba& At(int x, int y) const { return pixels_[size_t(y * width_ + x)]; }
    Rgba& At(int x, int y) { return pixels_[size_t(y * width_ + x)]; }
    // Lays `c` over the pixel with opacity `coverage` * c.a; outside the picture nothing happens.
    void Blend(int x, int y, const Rgba& c, float coverage);

    std::vector<uint8_t> Jpeg(int quality = 90) const;
    std::vector<uint8_t> Tga(bool alpha = true) const;  // 32-bit, or 24-bit without alpha
    std::vector<uint8_t> Bmp() const;                   // 24-bit, 40-byte header, as the saver dialog reads it
    std::vector<uint8_t> Png() const;

private:
    std::vector<uint8_t> Bytes(int channels) const;

    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

// Paints every pixel from its texture coordinates (centres, 0 ... 1). Tiling pictures read noise
// whose period divides both of their scales, so their edges meet.
template <typename Shader>
DemoImage Paint(int width, int height, Shader shade)
{
    DemoImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.At(x, y) = shade((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height));
        }
    }
    return image;
}
