#pragma once
// Decoding of DXT1-5 (S3TC) blocks into 32-bit pixels, as the hardware reads them. The media
// readers use it to turn compressed files into pictures; the device uses it to keep compressed
// textures decoded where sampling compressed data is slow (software rasterisers).

#include <cstdint>

#include "platform/gpu/D3D9Types.h"

namespace gpu {

// How the in-between colours and alphas of a block are computed. Drivers differ in the last bit:
// `Divide` is the exact division, rounded down (Direct3D's reference and Mesa's C decoder);
// `FixedPoint` is the 8-bit fixed-point interpolation Mesa's llvmpipe compiles into its shaders.
enum class BlockInterpolation { Divide, FixedPoint };

// True for DXT1 to DXT5.
bool IsBlockCompressed(D3DFORMAT format);

// Bytes of one 4 x 4 block: 8 for DXT1, 16 for the others.
int BlockBytes(D3DFORMAT format);

// The 16 pixels of one block as 0xAARRGGBB, row by row. DXT2 and DXT4 decode as DXT3 and DXT5
// (their colours stay premultiplied).
void DecodeBlock(D3DFORMAT format, const uint8_t* block, uint32_t out[16],
                 BlockInterpolation interpolation = BlockInterpolation::Divide);

// A whole image of width x height pixels from its rows of blocks; `argb` receives
// width * height pixels, tightly packed.
void DecodeBlocks(D3DFORMAT format, const uint8_t* source, int width, int height, uint32_t* argb,
                  BlockInterpolation interpolation = BlockInterpolation::Divide);

}  // namespace gpu
