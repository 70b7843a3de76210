/*
 * Stores texture pixels in tightly packed levels and converts any stored format to and from
 * 0xAARRGGBB words. Sizes all come from FormatRowPitch, FormatRowCount and FormatLevelSize, so
 * Allocate, LevelBytes, Offset and the DDS code agree on where each level starts. DecodeToArgb
 * reads pixels one at a time through DecodePixel, or passes block formats to the shared block
 * decoder. EncodeFromArgb writes DXT1, DXT3 and DXT5 through stb_dxt, and the other formats
 * through EncodePixel. HalveArgb and ResizeArgb work only on ARGB words, so a level is decoded,
 * filtered, then encoded back.
 */
#include "media/image/TTextureImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/gpu/BlockCompression.h"

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

namespace {

// Past this a single image is refused: 16384 x 16384 x 16 bytes already needs 4 GiB.
constexpr uint64_t kMaxImageBytes = uint64_t(1) << 32;

// Packs four channel values into 0xAARRGGBB, clamping each to 255 so no value can spill into the
// next channel's byte.
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (std::min(a, 255u) << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

uint32_t Expand(uint32_t value, int bits)
{
    // Replicates the high bits into the low ones so that the largest value becomes 255.
    if (bits >= 8) {
        // With 8 or more bits only the top 8 are kept: a 16-bit 0xFFFF gives 0xFF and 0x80FF gives
        // 0x80.
        return value >> (bits - 8);
    }
    uint32_t result = value << (8 - bits);
    // Each pass ORs in another copy of the bits shifted down: 5-bit 31 gives 248, then 248 | 7 =
    // 255, and 6-bit 63 gives 252 | 3 = 255.
    for (int shift = bits; shift < 8; shift += bits) {
        result |= result >> bits;
    }
    return result & 0xFF;
}

uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void Write16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Write32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Rebuilds the IEEE single from the half's fields. A normal half has its exponent rebiased from 15
// to 127 and its 10 mantissa bits moved up by 13, so 0x3C00 (exponent 15, mantissa 0) becomes
// 1.0f.
float HalfToFloat(uint16_t h)
{
    uint32_t sign = uint32_t(h >> 15) << 31;
    int exponent = (h >> 10) & 0x1F;
    uint32_t mantissa = h & 0x3FF;
    uint32_t bits;
    if (exponent == 0) {
        if (mantissa == 0) {
            bits = sign;
        } else {
            // Subnormal halves have no implicit one, so the value is mantissa times 2^-24; 0x0001
            // gives about 5.96e-8.
            float value = std::ldexp(float(mantissa), -24);
            return sign ? -value : value;
        }
    } else if (exponent == 31) {
        // Exponent 31 is infinity or NaN; the all-ones single exponent keeps that meaning and the
        // mantissa keeps NaN payloads nonzero.
        bits = sign | 0x7F800000u | (mantissa << 13);
    } else {
        bits = sign | (uint32_t(exponent - 15 + 127) << 23) | (mantissa << 13);
    }
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t UnitToByte(float value)
{
    // Written as a negated test so NaN also gives 0; the result is the [0, 1] range rounded to a
    // byte, e.g. 0.5 gives 127.5 + 0.5 = 128.
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= 1.0f) {
        return 255;
    }
    return uint32_t(value * 255.0f + 0.5f);
}

float ReadFloat(const uint8_t* p)
{
    float value;
    uint32_t bits = Read32(p);
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Splits a 5-6-5 word into bytes with full-range expansion, e.g. 0xF800 gives r 255, g 0, b 0.
void Colour565(uint16_t c, uint32_t& r, uint32_t& g, uint32_t& b)
{
    r = Expand((c >> 11) & 0x1F, 5);
    g = Expand((c >> 5) & 0x3F, 6);
    b = Expand(c & 0x1F, 5);
}

// Writes blocks row by row, 8 bytes each for DXT1 and 16 otherwise, matching FormatRowPitch, and
// returns true every time. Any format other than DXT3 or DXT5 takes the DXT1 path. The pixel rows
// must hold width x height words.
bool EncodeBlocks(D3DFORMAT format, const uint32_t* argb, int width, int height, uint8_t* target)
{
    int blocksWide = std::max(1, (width + 3) / 4);
    int blocksHigh = std::max(1, (height + 3) / 4);
    size_t blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    unsigned char rgba[64];
    for (int by = 0; by < blocksHigh; ++by) {
        for (int bx = 0; bx < blocksWide; ++bx) {
            // Edge blocks of levels smaller than a block repeat their last row and column.
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    int px = std::min(bx * 4 + x, width - 1);
                    int py = std::min(by * 4 + y, height - 1);
                    uint32_t p = argb[size_t(py) * size_t(width) + size_t(px)];
                    unsigned char* o = rgba + (y * 4 + x) * 4;
                    // stb_dxt takes each pixel as R, G, B, A bytes, so the ARGB word is taken
                    // apart in that order.
                    o[0] = uint8_t(p >> 16);
                    o[1] = uint8_t(p >> 8);
                    o[2] = uint8_t(p);
                    o[3] = uint8_t(p >> 24);
                }
            }
            uint8_t* block = target + (size_t(by) * size_t(blocksWide) + size_t(bx)) * blockBytes;
            if (format == D3DFMT_DXT5) {
                stb_compress_dxt_block(block, rgba, 1, STB_DXT_HIGHQUAL);
            } else if (format == D3DFMT_DXT3) {
                // DXT3 keeps 4 explicit alpha bits per pixel, two pixels to a byte with the
                // earlier pixel in the low nibble. Scaling rounds, so 255 gives 15 and 128 gives
                // 8.
                for (int i = 0; i < 8; ++i) {
                    uint32_t low = (rgba[(2 * i) * 4 + 3] * 15u + 127u) / 255u;
                    uint32_t high = (rgba[(2 * i + 1) * 4 + 3] * 15u + 127u) / 255u;
                    block[i] = uint8_t(low | (high << 4));
                }
                // Its colour block follows the 8 alpha bytes; passing alpha 0 makes stb_dxt write
                // only those 8 colour bytes.
                stb_compress_dxt_block(block + 8, rgba, 0, STB_DXT_HIGHQUAL);
            } else {
                stb_compress_dxt_block(block, rgba, 0, STB_DXT_HIGHQUAL);
            }
        }
    }
    return true;
}

// Channels a format lacks become 255. 16-bit channels keep their top byte. Float channels are
// clamped to [0, 1]. An unknown format gives 0.
uint32_t DecodePixel(D3DFORMAT format, const uint8_t* p)
{
    switch (format) {
    case D3DFMT_A8R8G8B8: return Read32(p);
    case D3DFMT_X8R8G8B8: return Read32(p) | 0xFF000000u;
    case D3DFMT_A8B8G8R8: return Argb(p[3], p[0], p[1], p[2]);
    case D3DFMT_X8B8G8R8: return Argb(255, p[0], p[1], p[2]);
    case D3DFMT_R8G8B8: return Argb(255, p[2], p[1], p[0]);
    case D3DFMT_R5G6B5: {
        uint32_t r, g, b;
        Colour565(Read16(p), r, g, b);
        return Argb(255, r, g, b);
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        uint16_t v = Read16(p);
        uint32_t a = format == D3DFMT_X1R5G5B5 || (v & 0x8000) ? 255 : 0;
        return Argb(a, Expand((v >> 10) & 0x1F, 5), Expand((v >> 5) & 0x1F, 5), Expand(v & 0x1F, 5));
    }
    case D3DFMT_A4R4G4B4: {
        uint16_t v = Read16(p);
        return Argb(Expand(v >> 12, 4), Expand((v >> 8) & 0xF, 4), Expand((v >> 4) & 0xF, 4), Expand(v & 0xF, 4));
    }
    case D3DFMT_A8: return uint32_t(p[0]) << 24;
    case D3DFMT_L8: return Argb(255, p[0], p[0], p[0]);
    case D3DFMT_A8L8: return Argb(p[1], p[0], p[0], p[0]);
    case D3DFMT_L16: {
        uint32_t l = Read16(p) >> 8;
        return Argb(255, l, l, l);
    }
    case D3DFMT_G16R16: return Argb(255, uint32_t(Read16(p)) >> 8, uint32_t(Read16(p + 2)) >> 8, 255);
    case D3DFMT_A16B16G16R16:
        return Argb(uint32_t(Read16(p + 6)) >> 8, uint32_t(Read16(p)) >> 8, uint32_t(Read16(p + 2)) >> 8,
                    uint32_t(Read16(p + 4)) >> 8);
    // The signed bytes are shifted by 0x80 into 0 to 255: -128 gives 0, 0 gives 128 and 127 gives
    // 255.
    case D3DFMT_V8U8: return Argb(255, uint32_t(p[0] ^ 0x80), uint32_t(p[1] ^ 0x80), 255);
    case D3DFMT_Q8W8V8U8:
        return Argb(uint32_t(p[3] ^ 0x80), uint32_t(p[0] ^ 0x80), uint32_t(p[1] ^ 0x80), uint32_t(p[2] ^ 0x80));
    case D3DFMT_R16F: return Argb(255, UnitToByte(HalfToFloat(Read16(p))), 255, 255);
    case D3DFMT_G16R16F:
        return Argb(255, UnitToByte(HalfToFloat(Read16(p))), UnitToByte(HalfToFloat(Read16(p + 2))), 255);
    case D3DFMT_A16B16G16R16F:
        return Argb(UnitToByte(HalfToFloat(Read16(p + 6))), UnitToByte(HalfToFloat(Read16(p))),
                    UnitToByte(HalfToFloat(Read16(p + 2))), UnitToByte(HalfToFloat(Read16(p + 4))));
    case D3DFMT_R32F: return Argb(255, UnitToByte(ReadFloat(p)), 255, 255);
    case D3DFMT_G32R32F: return Argb(255, UnitToByte(ReadFloat(p)), UnitToByte(ReadFloat(p + 4)), 255);
    case D3DFMT_A32B32G32R32F:
        return Argb(UnitToByte(ReadFloat(p + 12)), UnitToByte(ReadFloat(p)), UnitToByte(ReadFloat(p + 4)),
                    UnitToByte(ReadFloat(p + 8)));
    default: return 0;
    }
}

// Returns false, writing nothing, for formats it cannot write; CanEncode relies on that. The to()
// helper rounds a byte down to a narrower channel: 128 in 5 bits is (128 * 31 + 127) / 255 = 16.
bool EncodePixel(D3DFORMAT format, uint32_t argb, uint8_t* p)
{
    uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    auto to = [](uint32_t value, int bits) { return (value * ((1u << bits) - 1) + 127) / 255; };
    switch (format) {
    case D3DFMT_A8R8G8B8: Write32(p, argb); return true;
    case D3DFMT_X8R8G8B8: Write32(p, argb | 0xFF000000u); return true;
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
        p[0] = uint8_t(r);
        p[1] = uint8_t(g);
        p[2] = uint8_t(b);
        p[3] = format == D3DFMT_X8B8G8R8 ? 0xFF : uint8_t(a);
        return true;
    case D3DFMT_R8G8B8:
        p[0] = uint8_t(b);
        p[1] = uint8_t(g);
        p[2] = uint8_t(r);
        return true;
    case D3DFMT_R5G6B5: Write16(p, (to(r, 5) << 11) | (to(g, 6) << 5) | to(b, 5)); return true;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        // The single alpha bit is set from alpha 128 upwards; the X1 format always sets it.
        uint32_t alpha = format == D3DFMT_X1R5G5B5 || a >= 128 ? 1u : 0u;
        Write16(p, (alpha << 15) | (to(r, 5) << 10) | (to(g, 5) << 5) | to(b, 5));
        return true;
    }
    case D3DFMT_A4R4G4B4: Write16(p, (to(a, 4) << 12) | (to(r, 4) << 8) | (to(g, 4) << 4) | to(b, 4)); return true;
    case D3DFMT_A8: p[0] = uint8_t(a); return true;
    // Luminance is taken from the red channel only, with no weighting of green and blue.
    case D3DFMT_L8: p[0] = uint8_t(r); return true;
    case D3DFMT_A8L8:
        p[0] = uint8_t(r);
        p[1] = uint8_t(a);
        return true;
    // Multiplying by 257 repeats the byte into both halves, so 255 becomes 65535 and 0x80 becomes
    // 0x8080.
    case D3DFMT_L16: Write16(p, r * 257); return true;
    default: return false;
    }
}

}  // namespace

// ---- image -------------------------------------------------------------------------------------

int TTextureImage::LevelWidth(int level) const { return std::max(1, width >> level); }
// Each level halves the size and stops at 1: height 8 at level 5 would shift to 0 and gives 1.
int TTextureImage::LevelHeight(int level) const { return std::max(1, height >> level); }
int TTextureImage::LevelDepth(int level) const
{
    return type == gpu::TextureType::Volume ? std::max(1, depth >> level) : 1;
}

size_t TTextureImage::LevelBytes(int level) const
{
    return FormatLevelSize(format, LevelWidth(level), LevelHeight(level), LevelDepth(level));
}

size_t TTextureImage::FaceBytes() const
{
    size_t total = 0;
    for (int level = 0; level < levels; ++level) {
        total += LevelBytes(level);
    }
    return total;
}

// Every face has the same FaceBytes, so face f starts at f times that, plus the sizes of the
// levels above `level`.
size_t TTextureImage::Offset(int face, int level) const
{
    size_t offset = FaceBytes() * size_t(face);
    for (int l = 0; l < level; ++l) {
        offset += LevelBytes(l);
    }
    return offset;
}

bool TTextureImage::Allocate(gpu::TextureType newType, D3DFORMAT newFormat, int newWidth, int newHeight, int newDepth,
                             int newLevels)
{
    // Refuses without changing anything when a size or level count is below 1 or the format has no
    // known size.
    if (newWidth < 1 || newHeight < 1 || newDepth < 1 || newLevels < 1 || !IsKnownFormat(newFormat)) {
        return false;
    }
    type = newType;
    format = newFormat;
    width = newWidth;
    height = newHeight;
    depth = newType == gpu::TextureType::Volume ? newDepth : 1;
    // The level count is cut to a full chain, so 256 x 64 with 20 levels asked gets 9.
    levels = std::min(newLevels, FullChainLength(width, height, depth));
    // The total is summed in 64 bits before `bytes` is sized, so a huge request is refused here
    // and never reaches the allocator.
    uint64_t total = 0;
    for (int level = 0; level < levels; ++level) {
        total += FormatLevelSize(format, LevelWidth(level), LevelHeight(level), LevelDepth(level));
    }
    total *= uint64_t(Faces());
    if (total > kMaxImageBytes || total > std::numeric_limits<size_t>::max()) {
        return false;
    }
    bytes.assign(size_t(total), 0);
    return true;
}

// ---- formats -------------------------------------------------------------------------------

int FormatBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_G16R16:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_G16R16F:
    case D3DFMT_R32F: return 32;
    case D3DFMT_R8G8B8: return 24;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8L8:
    case D3DFMT_L16:
    case D3DFMT_V8U8:
    case D3DFMT_R16F: return 16;
    case D3DFMT_A8:
    case D3DFMT_L8: return 8;
    case D3DFMT_A16B16G16R16:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_G32R32F: return 64;
    case D3DFMT_A32B32G32R32F: return 128;
    default: return 0;
    }
}

bool IsBlockCompressed(D3DFORMAT format) { return gpu::IsBlockCompressed(format); }

bool IsKnownFormat(D3DFORMAT format) { return FormatBits(format) > 0 || IsBlockCompressed(format); }

bool FormatHasAlpha(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8:
    case D3DFMT_A8L8:
    case D3DFMT_A16B16G16R16:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_A32B32G32R32F:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_DXT1:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return true;
    default: return false;
    }
}

size_t FormatRowPitch(D3DFORMAT format, int width)
{
    if (IsBlockCompressed(format)) {
        // One row of 4x4 blocks: DXT1 at width 10 is 3 blocks of 8 bytes, 24 bytes in all. Any
        // width below 4 still needs one block.
        return size_t(std::max(1, (width + 3) / 4)) * (format == D3DFMT_DXT1 ? 8u : 16u);
    }
    // Rows are not padded: bits are rounded up to whole bytes only, so R8G8B8 at width 5 is 15
    // bytes.
    return (size_t(width) * size_t(FormatBits(format)) + 7) / 8;
}

int FormatRowCount(D3DFORMAT format, int height)
{
    return IsBlockCompressed(format) ? std::max(1, (height + 3) / 4) : height;
}

size_t FormatLevelSize(D3DFORMAT format, int width, int height, int depth)
{
    return FormatRowPitch(format, width) * size_t(FormatRowCount(format, height)) * size_t(depth);
}

int FullChainLength(int width, int height, int depth)
{
    // Counts halvings of the largest side until it reaches 1, plus one for the top level: 256
    // gives 9 and 5 (5, 2, 1) gives 3.
    int largest = std::max({width, height, depth, 1});
    int levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

// ---- conversions -----------------------------------------------------------------------------

bool DecodeToArgb(D3DFORMAT format, const uint8_t* source, int width, int height, int depth, uint32_t* argb)
{
    if (IsBlockCompressed(format)) {
        // Block levels are decoded one slice at a time, because each slice starts a new run of
        // blocks.
        size_t slice = FormatLevelSize(format, width, height, 1);
        for (int z = 0; z < depth; ++z) {
            gpu::DecodeBlocks(format, source + slice * size_t(z), width, height,
                              argb + size_t(z) * size_t(width) * size_t(height));
        }
        return true;
    }
    int bits = FormatBits(format);
    if (bits == 0) {
        return false;
    }
    // Every format with nonzero bits here has a whole number of bytes a pixel, so bits / 8 is
    // exact.
    size_t step = size_t(bits) / 8;
    size_t count = size_t(width) * size_t(height) * size_t(depth);
    for (size_t i = 0; i < count; ++i) {
        argb[i] = DecodePixel(format, source + i * step);
    }
    return true;
}

bool CanEncode(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5: return true;
    default: {
        // 16 bytes holds the widest pixel FormatBits knows (128 bits). DXT2 and DXT4 fall to this
        // probe and are refused.
        uint8_t scratch[16];
        return EncodePixel(format, 0, scratch);
    }
    }
}

bool EncodeFromArgb(D3DFORMAT format, const uint32_t* argb, int width, int height, int depth, uint8_t* target)
{
    // Always true for these three; each slice is compressed on its own, like in DecodeToArgb.
    if (format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5) {
        size_t slice = FormatLevelSize(format, width, height, 1);
        for (int z = 0; z < depth; ++z) {
            EncodeBlocks(format, argb + size_t(z) * size_t(width) * size_t(height), width, height,
                         target + slice * size_t(z));
        }
        return true;
    }
    if (!CanEncode(format)) {
        return false;
    }
    size_t step = size_t(FormatBits(format)) / 8;
    size_t count = size_t(width) * size_t(height) * size_t(depth);
    for (size_t i = 0; i < count; ++i) {
        EncodePixel(format, argb[i], target + i * step);
    }
    return true;
}

std::vector<uint32_t> HalveArgb(const std::vector<uint32_t>& argb, int width, int height, int depth)
{
    // An axis of size 1 is not halved (factor 1). With an odd size the last row or column is
    // dropped: width 3 averages pixels 0 and 1, and pixel 2 is unused.
    int w = std::max(1, width / 2);
    int h = std::max(1, height / 2);
    int d = std::max(1, depth / 2);
    int fx = width > 1 ? 2 : 1;
    int fy = height > 1 ? 2 : 1;
    int fz = depth > 1 ? 2 : 1;
    std::vector<uint32_t> out(size_t(w) * size_t(h) * size_t(d));
    for (int z = 0; z < d; ++z) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint32_t sum[4] = {};
                int n = 0;
                for (int dz = 0; dz < fz; ++dz) {
                    for (int dy = 0; dy < fy; ++dy) {
                        for (int dx = 0; dx < fx; ++dx) {
                            size_t at = (size_t(z * fz + dz) * size_t(height) + size_t(y * fy + dy)) * size_t(width) +
                                        size_t(x * fx + dx);
                            uint32_t p = argb[at];
                            for (int c = 0; c < 4; ++c) {
                                sum[c] += (p >> (c * 8)) & 0xFF;
                            }
                            ++n;
                        }
                    }
                }
                uint32_t p = 0;
                for (int c = 0; c < 4; ++c) {
                    // Each channel is averaged with rounding, (sum + n / 2) / n. The sums stay
                    // below 8 x 255, so they cannot overflow.
                    p |= ((sum[c] + uint32_t(n) / 2) / uint32_t(n)) << (c * 8);
                }
                out[(size_t(z) * size_t(h) + size_t(y)) * size_t(w) + size_t(x)] = p;
            }
        }
    }
    return out;
}

std::vector<uint32_t> ResizeArgb(const std::vector<uint32_t>& argb, int width, int height, int newWidth, int newHeight)
{
    std::vector<uint32_t> out(size_t(newWidth) * size_t(newHeight));
    // The bytes of 0xAARRGGBB words are B, G, R, A: four channels with alpha last either way.
    stbir_resize_uint8_generic(reinterpret_cast<const unsigned char*>(argb.data()), width, height, 0,
                               reinterpret_cast<unsigned char*>(out.data()), newWidth, newHeight, 0, 4, 3, 0,
                               STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr);
    return out;
}
