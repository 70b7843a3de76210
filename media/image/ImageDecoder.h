#pragma once
// Image files of the data tree to texture pixels: DDS through our own reader, PNG, JPEG, TGA,
// BMP, HDR and PNM through stb_image. Plain pictures come out at level 0 only, in the format
// that keeps what the file holds: L8 for grey, A8L8 for grey with alpha, X8R8G8B8 for colour,
// A8R8G8B8 for colour with alpha.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/image/TTextureImage.h"
#include "platform/Parsed.h"

// Refuses bytes that are no image this engine can read.
Parsed<TTextureImage> DecodeImage(ByteSpan bytes);

// Level 0 of face 0 as 0xAARRGGBB pixels, rows from the top (volumes: every slice, in order).
bool ImageToArgb(const TTextureImage& image, std::vector<uint32_t>& argb, int face = 0, int level = 0);

// A 24-bit bottom-up BMP file of 0x..RRGGBB pixels given top row first.
std::vector<uint8_t> MakeBmpFile(int width, int height, const std::vector<uint32_t>& xrgb);
