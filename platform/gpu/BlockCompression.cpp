/*
 * Decodes DXT1 to DXT5 compressed textures into 32-bit ARGB pixels, one 4x4 block at a time.
 * BlockColours builds each block's four-colour palette from its two RGB565 endpoints, and
 * DecodeBlock picks palette entries with 2-bit indices. It then overlays alpha, either as 4-bit
 * values or from BlockAlphas' eight-entry ramp picked with 3-bit indices. The interpolation mode
 * chooses between exact thirds and fixed-point 8-bit arithmetic. DecodeBlocks walks a whole image
 * and clips the edge blocks.
 */
#include "platform/gpu/BlockCompression.h"

#include <algorithm>
#include <cstddef>

namespace gpu {
namespace {

// Block fields are little-endian.
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Bit replication: the largest value of `bits` bits becomes 255.
uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
// 63 becomes 252 | 3 = 255; likewise Expand5 maps 31 to 255 and Expand4 maps 15 to 255.
uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }
uint32_t Expand4(uint32_t v) { return (v << 4) | v; }

// v0 + (v1 - v0) * weight / 256 in llvmpipe's 8-bit arithmetic: the product rounded towards
// minus infinity, the sum wrapping at 256.
uint32_t FixedLerp(uint32_t v0, uint32_t v1, int weight)
{
    int product = (int(v1) - int(v0)) * weight;
    // Rounds towards minus infinity: with v0 = 255, v1 = 0 and weight 85, the product -21675 gives
    // a step of -85 and the result 170.
    int step = product >= 0 ? product / 256 : -((-product + 255) / 256);
    return uint32_t(int(v0) + step) & 0xFF;
}

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

// The four colours of a block's colour part; `threeColour` allows DXT1's transparent mode.
void BlockColours(const uint8_t* block, bool threeColour, BlockInterpolation interpolation, uint32_t colours[4])
{
    uint16_t c0 = Read16(block);
    uint16_t c1 = Read16(block + 2);
    colours[0] = Argb(255, Expand5(c0 >> 11), Expand6((c0 >> 5) & 0x3F), Expand5(c0 & 0x1F));
    colours[1] = Argb(255, Expand5(c1 >> 11), Expand6((c1 >> 5) & 0x3F), Expand5(c1 & 0x1F));
    uint32_t mix[3][3];  // per channel: two thirds of c0, one third of c0, half way
    for (int c = 0; c < 3; ++c) {
        // Shifts 16, 8 and 0 select red, green and blue.
        const int shift = 16 - 8 * c;
        uint32_t a = Channel(colours[0], shift), b = Channel(colours[1], shift);
        if (interpolation == BlockInterpolation::FixedPoint) {
            mix[c][0] = FixedLerp(a, b, 85);
            mix[c][1] = FixedLerp(a, b, 170);
            // The fixed-point half-way value rounds up, while the exact one below truncates.
            mix[c][2] = (a + b + 1) / 2;
        } else {
            mix[c][0] = (2 * a + b) / 3;
            mix[c][1] = (a + 2 * b) / 3;
            mix[c][2] = (a + b) / 2;
        }
    }
    // The endpoints are compared as raw 16-bit values; DXT2 to DXT5 always use four colours,
    // because only DXT1 passes threeColour.
    if (c0 > c1 || !threeColour) {
        colours[2] = Argb(255, mix[0][0], mix[1][0], mix[2][0]);
        colours[3] = Argb(255, mix[0][1], mix[1][1], mix[2][1]);
    } else {
        colours[2] = Argb(255, mix[0][2], mix[1][2], mix[2][2]);
        // The fourth DXT1 colour is transparent black, with every channel and alpha 0.
        colours[3] = 0;
    }
}

// The eight alphas of a DXT4/5 block.
void BlockAlphas(const uint8_t* block, BlockInterpolation interpolation, uint32_t alphas[8])
{
    const uint32_t a0 = block[0], a1 = block[1];
    // a0 > a1 gives six interpolated alphas; otherwise four, with 0 and 255 in the last two slots.
    const int steps = a0 > a1 ? 7 : 5;
    alphas[0] = a0;
    alphas[1] = a1;
    for (int i = 1; i < steps; ++i) {
        if (interpolation == BlockInterpolation::FixedPoint) {
            // The weight of step i is about i/steps of 256: with 7 steps, 255 * 64 / 7 = 2331, and
            // 2331 >> 6 = 36 for i = 1.
            alphas[i + 1] = FixedLerp(a0, a1, (255 * 64 / steps) * i >> 6);
        } else {
            alphas[i + 1] = ((steps - i) * a0 + i * a1) / steps;
        }
    }
    if (steps == 5) {
        alphas[6] = 0;
        alphas[7] = 255;
    }
}

}  // namespace

bool IsBlockCompressed(D3DFORMAT format)
{
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
           format == D3DFMT_DXT5;
}

// Any format other than DXT1 gives 16, whether it is block-compressed or not.
int BlockBytes(D3DFORMAT format) { return format == D3DFMT_DXT1 ? 8 : 16; }

void DecodeBlock(D3DFORMAT format, const uint8_t* block, uint32_t out[16], BlockInterpolation interpolation)
{
    // Every format except DXT1 stores its 8 alpha bytes first and its colour part after them.
    const uint8_t* colourPart = format == D3DFMT_DXT1 ? block : block + 8;
    uint32_t colours[4];
    BlockColours(colourPart, format == D3DFMT_DXT1, interpolation, colours);
    uint32_t indices = Read32(colourPart + 4);
    for (int i = 0; i < 16; ++i) {
        // Pixel 0 takes the lowest two bits, and pixels run row by row through the 4x4 block.
        out[i] = colours[(indices >> (2 * i)) & 3];
    }
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
        for (int i = 0; i < 16; ++i) {
            // Two 4-bit alphas per byte, the low nibble first; DXT2 is decoded the same way as
            // DXT3.
            uint32_t nibble = (block[i / 2] >> ((i & 1) * 4)) & 0xF;
            out[i] = (out[i] & 0x00FFFFFF) | (Expand4(nibble) << 24);
        }
    } else if (format == D3DFMT_DXT4 || format == D3DFMT_DXT5) {
        uint32_t alphas[8];
        BlockAlphas(block, interpolation, alphas);
        // Bytes 2 to 7 hold sixteen 3-bit alpha indices, read here as one 48-bit number.
        uint64_t bits = 0;
        for (int i = 0; i < 6; ++i) {
            bits |= uint64_t(block[2 + i]) << (8 * i);
        }
        for (int i = 0; i < 16; ++i) {
            out[i] = (out[i] & 0x00FFFFFF) | (alphas[(bits >> (3 * i)) & 7] << 24);
        }
    }
}

void DecodeBlocks(D3DFORMAT format, const uint8_t* source, int width, int height, uint32_t* argb,
                  BlockInterpolation interpolation)
{
    const size_t blockBytes = size_t(BlockBytes(format));
    // Blocks are counted by rounding up: a width of 6 needs 2 blocks across, and at least one
    // block is read even for a size below 4.
    const int blocksWide = std::max(1, (width + 3) / 4);
    const int blocksHigh = std::max(1, (height + 3) / 4);
    uint32_t pixels[16];
    for (int by = 0; by < blocksHigh; ++by) {
        for (int bx = 0; bx < blocksWide; ++bx) {
            DecodeBlock(format, source + (size_t(by) * size_t(blocksWide) + size_t(bx)) * blockBytes, pixels,
                        interpolation);
            // Edge blocks are clipped: at width 6, the second block across writes 2 columns, into
            // a tightly packed output of width * height pixels.
            const int rows = std::min(4, height - by * 4);
            const int columns = std::min(4, width - bx * 4);
            for (int y = 0; y < rows; ++y) {
                uint32_t* row = argb + size_t(by * 4 + y) * size_t(width) + size_t(bx) * 4;
                std::copy_n(pixels + y * 4, columns, row);
            }
        }
    }
}

}  // namespace gpu
