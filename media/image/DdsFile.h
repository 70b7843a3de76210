#pragma once
// DirectDraw Surface files: the texture container of Direct3D 9. The reader takes 2D, cube and
// volume images with their mip levels in the block-compressed formats (DXT1 to DXT5), the
// uncompressed formats Direct3D names, and any other plain RGB, luminance or alpha layout given
// by bit masks (those are turned into 32-bit ARGB). The writer stores an image as it is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/image/TTextureImage.h"
#include "platform/Parsed.h"

constexpr uint32_t kDdsMagic = 0x20534444;  // "DDS "
constexpr size_t kDdsHeaderSize = 128;      // magic and header

// True when the bytes start like a DDS file.
bool LooksLikeDds(ByteSpan bytes);

// Refuses anything that is not a complete, supported DDS image.
Parsed<TTextureImage> ReadDds(ByteSpan bytes);

// The file bytes of an image; empty for formats a DDS file cannot describe.
std::vector<uint8_t> WriteDds(const TTextureImage& image);
