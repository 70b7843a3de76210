/*
 * Holds a float RGBA picture, lays colours over it, and encodes it through stb_image_write's
 * callback writers. Each encoder first flattens the pixels to 8-bit interleaved bytes with Bytes,
 * then hands them to stb along with Append, and returns the collected file bytes. JPEG and BMP
 * drop alpha.
 */
#include "tools/scenic-mkdata/DemoImage.h"

#include <algorithm>
#include <cmath>

// Static, so that other generators of this program may carry their own copy of the writer.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// stb calls this with each encoded chunk in order, and the context is the output vector.
void Append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Clamps to 0 ... 1 before scaling, so 0.5 gives lround(127.5) = 128 and out-of-range values
// saturate at 0 or 255.
uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Rgba Mix(const Rgba& a, const Rgba& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba Scale(const Rgba& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

DemoImage::DemoImage(int width, int height, const Rgba& fill)
    : width_(width), height_(height), pixels_(size_t(width * height), fill)
{
}

void DemoImage::Blend(int x, int y, const Rgba& c, float coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    Rgba& p = At(x, y);
    const float t = std::clamp(coverage * c.a, 0.0f, 1.0f);
    const float alpha = t + p.a * (1.0f - t);
    p = {p.r + (c.r - p.r) * t, p.g + (c.g - p.g) * t, p.b + (c.b - p.b) * t, alpha};
}

std::vector<uint8_t> DemoImage::Bytes(int channels) const
{
    std::vector<uint8_t> bytes;
    bytes.reserve(pixels_.size() * size_t(channels));
    for (const Rgba& p : pixels_) {
        bytes.push_back(ToByte(p.r));
        bytes.push_back(ToByte(p.g));
        bytes.push_back(ToByte(p.b));
        if (channels == 4) {
            bytes.push_back(ToByte(p.a));
        }
    }
    return bytes;
}

std::vector<uint8_t> DemoImage::Jpeg(int quality) const
{
    std::vector<uint8_t> out;
    // The temporary from Bytes(3) lives until the call returns, so its pointer stays valid while
    // stb encodes.
    stbi_write_jpg_to_func(Append, &out, width_, height_, 3, Bytes(3).data(), quality);
    return out;
}

std::vector<uint8_t> DemoImage::Tga(bool alpha) const
{
    const int channels = alpha ? 4 : 3;
    std::vector<uint8_t> out;
    stbi_write_tga_to_func(Append, &out, width_, height_, channels, Bytes(channels).data());
    return out;
}

std::vector<uint8_t> DemoImage::Bmp() const
{
    std::vector<uint8_t> out;
    stbi_write_bmp_to_func(Append, &out, width_, height_, 3, Bytes(3).data());
    return out;
}

std::vector<uint8_t> DemoImage::Png() const
{
    std::vector<uint8_t> out;
    stbi_write_png_to_func(Append, &out, width_, height_, 4, Bytes(4).data(), width_ * 4);
    return out;
}
