/*
 * Turns the bytes of an icon file into PNG bytes for the exported saver. IconAsPng checks the PNG
 * signature first, then the ICO header, and otherwise hands the bytes to DecodeImage and
 * re-encodes its ARGB pixels. An ICO goes through IcoAsPng, which picks the entry of largest area,
 * checks that it lies inside the file, and either copies a PNG entry or converts a 32-bit bitmap
 * through BitmapEntryAsPng. A refusal carries its reason in the returned Parsed.
 */
#include "editor/SaverIcon.h"

#include <cstdint>
#include <cstring>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "media/image/ImageDecoder.h"

namespace {

// The eight bytes a PNG stream starts with; IsPng compares the prefix of its input against them.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// ICO header: reserved word, type word, picture count; each directory entry after it is 16 bytes,
// with the picture's byte size at 8 and its offset at 12.
constexpr size_t kIcoHeaderSize = 6;
constexpr size_t kIcoEntrySize = 16;
// Size of a BITMAPINFOHEADER, whose first field holds that same size.
constexpr size_t kBitmapHeaderSize = 40;

// Little-endian reads; each caller checks first that the bytes are there.
uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

bool IsPng(ByteSpan bytes)
{
    return bytes.size() >= sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}

std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba)
{
    std::string png;
    // stb hands the encoded bytes to this callback, which appends them to the string given as
    // context.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    };
    // Four channels with rows packed without padding, so the stride is width * 4.
    stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

// A 32-bit bitmap of an ICO entry: BITMAPINFOHEADER, then bottom-up BGRA rows (the header's
// height counts the AND mask as well, which 32-bit pictures do not need).
Parsed<std::string> BitmapEntryAsPng(ByteSpan entry)
{
    // Only a header whose own size field is 40 is read; any other header is refused along with
    // everything else.
    if (entry.size() < kBitmapHeaderSize || Le32(entry.data()) != kBitmapHeaderSize) {
        return Refuse("icon picture is neither PNG nor a bitmap");
    }
    const int32_t width = int32_t(Le32(entry.data() + 4));
    // The stored height covers the colour rows and the mask rows, so half of it is the picture: 64
    // gives 32.
    const int32_t height = int32_t(Le32(entry.data() + 8)) / 2;
    const uint32_t bits = Le16(entry.data() + 14);
    if (bits != 32) {
        return RefuseF("icon picture has %u bits per pixel; only 32-bit pictures are used", bits);
    }
    // With both sides at most 1024 the pixel buffer stays at most 4 MiB and the size products
    // below cannot overflow.
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024) {
        return Refuse("icon picture size out of range");
    }
    const size_t rowBytes = size_t(width) * 4;
    // The subtraction cannot wrap because the header length was checked above.
    if (entry.size() - kBitmapHeaderSize < rowBytes * size_t(height)) {
        return Refuse("icon picture cut short");
    }
    std::vector<uint8_t> rgba(rowBytes * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        // Rows are stored bottom-up: with height 16, output row 0 reads stored row 15.
        const uint8_t* row = entry.data() + kBitmapHeaderSize + rowBytes * size_t(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* out = &rgba[rowBytes * size_t(y) + size_t(x) * 4];
            // Stored order is blue, green, red, alpha; the output order is red, green, blue,
            // alpha.
            out[0] = row[x * 4 + 2];
            out[1] = row[x * 4 + 1];
            out[2] = row[x * 4 + 0];
            out[3] = row[x * 4 + 3];
        }
    }
    return EncodePng(width, height, rgba);
}

Parsed<std::string> IcoAsPng(ByteSpan bytes)
{
    // Bytes 4 and 5 hold the picture count; the caller has checked that the six header bytes
    // exist.
    const size_t count = Le16(bytes.data() + 4);
    if (count == 0) {
        return Refuse("icon file holds no pictures");
    }
    if (bytes.size() < kIcoHeaderSize + count * kIcoEntrySize) {
        return Refuse("icon directory cut short");
    }
    // The largest picture; 0 in the directory means 256.
    size_t best = 0;
    uint32_t bestArea = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = bytes.data() + kIcoHeaderSize + i * kIcoEntrySize;
        const uint32_t width = entry[0] ? entry[0] : 256;
        const uint32_t height = entry[1] ? entry[1] : 256;
        // Strictly larger, so among equal sizes the first entry is kept; a 32×32 entry (1024)
        // loses to a 0×0 entry read as 256×256 (65536).
        if (width * height > bestArea) {
            bestArea = width * height;
            best = i;
        }
    }
    const uint8_t* entry = bytes.data() + kIcoHeaderSize + best * kIcoEntrySize;
    // Read as 64-bit, and the check below compares size with the room left after offset, so no sum
    // can wrap.
    const uint64_t size = Le32(entry + 8);
    const uint64_t offset = Le32(entry + 12);
    if (offset > bytes.size() || size > bytes.size() - offset) {
        return Refuse("icon picture lies past the end of the file");
    }
    const ByteSpan picture = bytes.subspan(size_t(offset), size_t(size));
    // A PNG entry is passed on byte for byte.
    if (IsPng(picture)) {
        return std::string(reinterpret_cast<const char*>(picture.data()), picture.size());
    }
    return BitmapEntryAsPng(picture);
}

}  // namespace

Parsed<std::string> IconAsPng(ByteSpan bytes)
{
    if (IsPng(bytes)) {
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // An ICO header has a reserved zero word and type 1; the picture count is read by IcoAsPng.
    if (bytes.size() >= kIcoHeaderSize && Le16(bytes.data()) == 0 && Le16(bytes.data() + 2) == 1) {
        return IcoAsPng(bytes);
    }
    // Anything else goes to the general decoder, and its reason is kept in the refusal.
    Parsed<TTextureImage> image = DecodeImage(bytes);
    std::vector<uint32_t> argb;
    if (!image) {
        return Refuse("icon is no picture: " + image.Reason());
    }
    if (!ImageToArgb(*image, argb)) {
        return Refuse("icon picture has a format that cannot be shown");
    }
    std::vector<uint8_t> rgba(argb.size() * 4);
    // Each pixel is 0xAARRGGBB; for example 0x80FF0000 becomes the bytes FF 00 00 80.
    for (size_t i = 0; i < argb.size(); ++i) {
        rgba[i * 4 + 0] = uint8_t(argb[i] >> 16);
        rgba[i * 4 + 1] = uint8_t(argb[i] >> 8);
        rgba[i * 4 + 2] = uint8_t(argb[i]);
        rgba[i * 4 + 3] = uint8_t(argb[i] >> 24);
    }
    return EncodePng(image->width, image->height, rgba);
}
