/*
 * Decodes an uncompressed BMP held in memory into a Picture of packed 8-bit RGB triples, rows top
 * to bottom. The file header gives the pixel offset. The 40-byte info header gives size, bit depth
 * and compression. For 1, 4 and 8 bits, a palette of 4-byte blue-green-red entries follows the
 * headers. Every offset and row span is checked against the byte count before any pixel is read,
 * and each failure returns a refusal with its reason.
 */
#include "saver/SaverBitmap.h"

#include <cstring>

namespace {

// Little-endian reads, as BMP stores its fields, whatever the host byte order.
uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

Parsed<platform::dialogs::Picture> DecodeBitmap(ByteSpan bytes)
{
    const uint8_t* data = bytes.data();
    const size_t size = bytes.size();
    constexpr size_t kFileHeader = 14;
    constexpr size_t kInfoHeader = 40;
    if (size < 2 || data[0] != 'B' || data[1] != 'M') {
        return Refuse("not a bitmap");
    }
    if (size < kFileHeader + kInfoHeader) {
        return Refuse("bitmap header cut short");
    }
    const uint8_t* info = data + kFileHeader;
    const int32_t width = static_cast<int32_t>(U32(info + 4));
    const int32_t rawHeight = static_cast<int32_t>(U32(info + 8));
    const uint16_t bits = U16(info + 14);
    const uint32_t compression = U32(info + 16);
    // 16384 is far beyond any dialog picture and keeps every size computation small.
    if (width <= 0 || width > 16384 || rawHeight == 0 || rawHeight < -16384 || rawHeight > 16384 || compression != 0) {
        return Refuse("bitmap size or compression not supported");
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        return RefuseF("bitmap with %u bits a pixel not supported", unsigned(bits));
    }
    const bool bottomUp = rawHeight > 0;
    const int height = bottomUp ? rawHeight : -rawHeight;
    const size_t paletteEntries = bits <= 8 ? (size_t{1} << bits) : 0;
    const size_t paletteOffset = kFileHeader + kInfoHeader;
    // A zero pixel offset means the pixels follow the palette directly, e.g. at 8 bits 54 + 256 *
    // 4 = 1078.
    const size_t pixelsOffset = U32(data + 10) != 0 ? U32(data + 10) : paletteOffset + paletteEntries * 4;
    if (paletteOffset + paletteEntries * 4 > size) {
        return Refuse("bitmap palette cut short");
    }
    // Rows are padded to a multiple of 4 bytes: width 3 at 24 bits is 72 bits, rounded up to 96
    // bits, a 12-byte stride.
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    if (pixelsOffset > size || stride * static_cast<size_t>(height) > size - pixelsOffset) {
        return Refuse("bitmap pixels cut short");
    }
    platform::dialogs::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    const uint8_t* palette = data + paletteOffset;
    for (int y = 0; y < height; ++y) {
        // A positive stored height means the bottom row comes first, so output row y reads source
        // row height - 1 - y.
        const int sourceRow = bottomUp ? height - 1 - y : y;
        const uint8_t* row = data + pixelsOffset + stride * static_cast<size_t>(sourceRow);
        uint8_t* out = picture.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        for (int x = 0; x < width; ++x) {
            const uint8_t* bgr = nullptr;
            if (bits >= 24) {
                bgr = row + static_cast<size_t>(x) * (bits / 8);
            } else {
                const size_t bit = static_cast<size_t>(x) * bits;
                const unsigned byte = row[bit / 8];
                // Packed pixels fill each byte from the high bit down: at 4 bits, x = 3 gives bit
                // 12, byte 1, shift 8 - 4 - 4 = 0, the low nibble.
                const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
                const unsigned index = (byte >> shift) & ((1u << bits) - 1);
                bgr = palette + index * 4;
            }
            out[x * 3 + 0] = bgr[2];
            out[x * 3 + 1] = bgr[1];
            out[x * 3 + 2] = bgr[0];
        }
    }
    return picture;
}
