#include "media/image/ImageDecoder.h"

#include <climits>
#include <cstring>
#include <string>

#include "media/image/DdsFile.h"

#define STBI_NO_PSD
#define STBI_NO_GIF
#define STBI_NO_PIC
// Direct3D 9 refuses larger textures; stopping here also keeps a forged header from asking
// for gigabytes.
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

struct StbPixels {
    unsigned char* data = nullptr;
    ~StbPixels() { stbi_image_free(data); }
};

uint32_t Read32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// An uncompressed bitmap must hold all the rows its header promises; the decoder would fill
// the missing ones with black and call the picture good.
Parsed<> CheckBmpComplete(const uint8_t* data, size_t size)
{
    if (size < 2 || data[0] != 'B' || data[1] != 'M') {
        return {};
    }
    if (size < 26) {
        return Refuse("BMP header cut short");
    }
    uint32_t offset = Read32(data + 10);
    uint32_t headerSize = Read32(data + 14);
    int64_t width, height;
    uint32_t bits, compression = 0;
    if (headerSize == 12) {
        width = Read16(data + 18);
        height = Read16(data + 20);
        bits = Read16(data + 24);
    } else {
        if (size < 34) {
            return Refuse("BMP header cut short");
        }
        width = int32_t(Read32(data + 18));
        height = int32_t(Read32(data + 22));
        bits = Read16(data + 28);
        compression = Read32(data + 30);
    }
    // Run-length and embedded JPEG or PNG data have no fixed size.
    if (compression == 1 || compression == 2 || compression == 4 || compression == 5) {
        return {};
    }
    // Values no writer uses: the decoder reads the ones with the top bit set as plain pixels,
    // and a header of a few bytes would become a picture of millions of black ones.
    if (compression != 0 && compression != 3 && compression != 6) {
        return Refuse("BMP compression " + std::to_string(compression) + " is not supported");
    }
    // Other depths are refused by the decoder, but only after it has made room for the whole
    // picture: a forged header would have a gigabyte set aside to read nothing into.
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return Refuse("BMP with " + std::to_string(bits) + " bits a pixel is not supported");
    }
    uint64_t rowBytes = ((uint64_t(width < 0 ? -width : width) * bits + 31) / 32) * 4;
    uint64_t needed = uint64_t(offset) + rowBytes * uint64_t(height < 0 ? -height : height);
    if (needed > size) {
        return Refuse("BMP data cut short");
    }
    return {};
}

}  // namespace

Parsed<TTextureImage> DecodeImage(ByteSpan bytes)
{
    const uint8_t* data = bytes.data();
    const size_t size = bytes.size();
    if (size == 0) {
        return Refuse("empty file");
    }
    if (LooksLikeDds(bytes)) {
        return ReadDds(bytes);
    }
    if (size > size_t(INT_MAX)) {
        return Refuse("file too large");
    }
    if (Parsed<> bmp = CheckBmpComplete(data, size); !bmp) {
        return Refuse(bmp.Reason());
    }
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, int(size), &width, &height, &channels)) {
        return Refuse(std::string("unreadable image: ") + stbi_failure_reason());
    }
    // Grey pictures stay one or two channels; everything else becomes four.
    int wanted = channels <= 2 ? channels : 4;
    StbPixels pixels;
    int w = 0, h = 0, n = 0;
    pixels.data = stbi_load_from_memory(data, int(size), &w, &h, &n, wanted);
    if (!pixels.data) {
        return Refuse(std::string("unreadable image: ") + stbi_failure_reason());
    }
    D3DFORMAT format = channels == 1   ? D3DFMT_L8
                       : channels == 2 ? D3DFMT_A8L8
                       : channels == 3 ? D3DFMT_X8R8G8B8
                                       : D3DFMT_A8R8G8B8;
    TTextureImage result;
    if (!result.Allocate(gpu::TextureType::Texture2D, format, w, h, 1, 1)) {
        return Refuse("image too large");
    }
    size_t count = size_t(w) * size_t(h);
    uint8_t* out = result.Level(0, 0);
    if (wanted <= 2) {
        std::memcpy(out, pixels.data, count * size_t(wanted));
    } else {
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* p = pixels.data + i * 4;
            out[i * 4 + 0] = p[2];
            out[i * 4 + 1] = p[1];
            out[i * 4 + 2] = p[0];
            out[i * 4 + 3] = channels == 4 ? p[3] : 0xFF;
        }
    }
    return result;
}

bool ImageToArgb(const TTextureImage& image, std::vector<uint32_t>& argb, int face, int level)
{
    if (face < 0 || face >= image.Faces() || level < 0 || level >= image.levels ||
        image.bytes.size() < image.FaceBytes() * size_t(image.Faces())) {
        return false;
    }
    int w = image.LevelWidth(level), h = image.LevelHeight(level), d = image.LevelDepth(level);
    argb.assign(size_t(w) * size_t(h) * size_t(d), 0);
    return DecodeToArgb(image.format, image.Level(face, level), w, h, d, argb.data());
}

std::vector<uint8_t> MakeBmpFile(int width, int height, const std::vector<uint32_t>& xrgb)
{
    if (width < 1 || height < 1 || xrgb.size() < size_t(width) * size_t(height)) {
        return {};
    }
    size_t rowBytes = (size_t(width) * 3 + 3) & ~size_t(3);
    size_t pixelBytes = rowBytes * size_t(height);
    std::vector<uint8_t> file(54 + pixelBytes, 0);
    auto put16 = [&](size_t at, uint32_t v) {
        file[at] = uint8_t(v);
        file[at + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, uint32_t(pixelBytes));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = file.data() + 54 + size_t(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            uint32_t p = xrgb[size_t(y) * size_t(width) + size_t(x)];
            row[x * 3 + 0] = uint8_t(p);
            row[x * 3 + 1] = uint8_t(p >> 8);
            row[x * 3 + 2] = uint8_t(p >> 16);
        }
    }
    return file;
}
