#pragma once
// Texture pixels in system memory, in a Direct3D format: every face and mip level of a 2D,
// cube or volume image, levels tightly packed (rows of pixels, or rows of 4x4 blocks). This is
// what image files decode into, what the DDS writer writes, and what the texture loader turns
// into device textures. The conversions to and from 32-bit ARGB let any stored format be
// resized, filtered into mip levels or re-encoded (block compression included).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gpu/D3D9Types.h"
#include "platform/gpu/Resources.h"

struct TTextureImage {
    gpu::TextureType type = gpu::TextureType::Texture2D;
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    int width = 0;
    int height = 0;
    int depth = 1;  // slices of a volume, 1 otherwise
    int levels = 1;
    // Face after face (cube order +X, -X, +Y, -Y, +Z, -Z), each with its levels from the top.
    std::vector<uint8_t> bytes;

    int Faces() const { return type == gpu::TextureType::Cube ? 6 : 1; }
    int LevelWidth(int level) const;
    int LevelHeight(int level) const;
    int LevelDepth(int level) const;
    size_t LevelBytes(int level) const;
    size_t FaceBytes() const;
    size_t Offset(int face, int level) const;
    uint8_t* Level(int face, int level) { return bytes.data() + Offset(face, level); }
    const uint8_t* Level(int face, int level) const { return bytes.data() + Offset(face, level); }
    // Sets the description and sizes `bytes` for it; false when the size cannot be held.
    bool Allocate(gpu::TextureType type, D3DFORMAT format, int width, int height, int depth, int levels);
};

// ---- formats --------------------------------------------------------------------------------

// Bits per pixel of an uncompressed format; 0 for block-compressed and unknown formats.
int FormatBits(D3DFORMAT format);
bool IsBlockCompressed(D3DFORMAT format);  // DXT1 to DXT5
bool IsKnownFormat(D3DFORMAT format);
bool FormatHasAlpha(D3DFORMAT format);
size_t FormatRowPitch(D3DFORMAT format, int width);
int FormatRowCount(D3DFORMAT format, int height);
size_t FormatLevelSize(D3DFORMAT format, int width, int height, int depth);
// Levels of a full chain down to 1 x 1 (x 1).
int FullChainLength(int width, int height, int depth = 1);

// ---- conversions ----------------------------------------------------------------------------

// A level of `width` x `height` (x `depth`) pixels to 0xAARRGGBB, rows from the top. False for
// formats that cannot be read.
bool DecodeToArgb(D3DFORMAT format, const uint8_t* source, int width, int height, int depth, uint32_t* argb);
// The other way; block formats are compressed here. False for formats that cannot be written.
bool EncodeFromArgb(D3DFORMAT format, const uint32_t* argb, int width, int height, int depth, uint8_t* target);
bool CanEncode(D3DFORMAT format);

// The next level down: each pixel the average of up to 2 x 2 (x 2) pixels of this one.
std::vector<uint32_t> HalveArgb(const std::vector<uint32_t>& argb, int width, int height, int depth);
// Resampled to another size with a filter that suits both reduction and enlargement.
std::vector<uint32_t> ResizeArgb(const std::vector<uint32_t>& argb, int width, int height, int newWidth, int newHeight);
