/*
 * Reads and writes DDS texture files. ReadDds checks the signature and header, decides between a
 * 2D, cube or volume image, and finds the Direct3D format from the FourCC code or by matching the
 * channel masks against kMaskFormats. It then checks that the file holds every level of every
 * face, and copies each level into a TTextureImage, or converts it when the masks match no table
 * row. WriteDds goes the other way: it builds a header from the image's type, format and level
 * count and appends the image bytes unchanged. Both directions use the same mask table, so a
 * format read through a table row is written back with the same masks.
 */
#include "media/image/DdsFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Flags of the header's second field: ReadDds looks only at kFlagMipMapCount and kFlagDepth, and
// WriteDds sets the rest.
constexpr uint32_t kFlagCaps = 0x1;
constexpr uint32_t kFlagHeight = 0x2;
constexpr uint32_t kFlagWidth = 0x4;
constexpr uint32_t kFlagPitch = 0x8;
constexpr uint32_t kFlagPixelFormat = 0x1000;
constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kFlagLinearSize = 0x80000;
constexpr uint32_t kFlagDepth = 0x800000;

// Flags of the pixel-format block; Category reduces them to one kind.
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfAlpha = 0x2;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kPfLuminance = 0x20000;
constexpr uint32_t kPfBumpDuDv = 0x80000;

// kCapsComplex and the others go in the caps field, the kCaps2 values in the second caps field;
// kCaps2AllFaces covers all six face bits.
constexpr uint32_t kCapsComplex = 0x8;
constexpr uint32_t kCapsTexture = 0x1000;
constexpr uint32_t kCapsMipMap = 0x400000;
constexpr uint32_t kCaps2Cube = 0x200;
constexpr uint32_t kCaps2AllFaces = 0xFC00;
constexpr uint32_t kCaps2Volume = 0x200000;

// Direct3D 9 refuses textures beyond this edge; so do we, before allocating anything.
constexpr uint32_t kMaxEdge = 16384;

// Little-endian regardless of the host, so the file layout is read the same on every machine; p
// must have four readable bytes.
uint32_t Read32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Little-endian counterpart of Read32; at + 3 must lie inside out.
void Write32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
    out[at + 2] = uint8_t(v >> 16);
    out[at + 3] = uint8_t(v >> 24);
}

// The header's pixel-format block as read, before any mapping.
struct PixelFormat {
    uint32_t flags = 0;
    uint32_t fourCC = 0;
    uint32_t bits = 0;
    uint32_t r = 0, g = 0, b = 0, a = 0;
};

struct MaskFormat {
    D3DFORMAT format;
    uint32_t flags;  // kPfRgb, kPfLuminance, kPfAlpha or kPfBumpDuDv
    uint32_t bits, r, g, b, a;
};

// Layouts that keep their own Direct3D format.
const MaskFormat kMaskFormats[] = {
    {D3DFMT_A8R8G8B8, kPfRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {D3DFMT_X8R8G8B8, kPfRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_A8B8G8R8, kPfRgb, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {D3DFMT_X8B8G8R8, kPfRgb, 32, 0xFF, 0xFF00, 0xFF0000, 0},
    {D3DFMT_G16R16, kPfRgb, 32, 0xFFFF, 0xFFFF0000, 0, 0},
    {D3DFMT_R8G8B8, kPfRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_R5G6B5, kPfRgb, 16, 0xF800, 0x7E0, 0x1F, 0},
    {D3DFMT_A1R5G5B5, kPfRgb, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {D3DFMT_X1R5G5B5, kPfRgb, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {D3DFMT_A4R4G4B4, kPfRgb, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {D3DFMT_L8, kPfLuminance, 8, 0xFF, 0, 0, 0},
    {D3DFMT_L16, kPfLuminance, 16, 0xFFFF, 0, 0, 0},
    {D3DFMT_A8L8, kPfLuminance, 16, 0xFF, 0, 0, 0xFF00},
    {D3DFMT_A8, kPfAlpha, 8, 0, 0, 0, 0xFF},
    {D3DFMT_V8U8, kPfBumpDuDv, 16, 0xFF, 0xFF00, 0, 0},
    {D3DFMT_Q8W8V8U8, kPfBumpDuDv, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
};

// Order gives precedence RGB, then luminance, bump, alpha, so a block flagged both RGB and alpha
// counts as RGB; 0 means none of the four, which ReadDds refuses.
uint32_t Category(uint32_t flags)
{
    if (flags & kPfRgb) {
        return kPfRgb;
    }
    if (flags & kPfLuminance) {
        return kPfLuminance;
    }
    if (flags & kPfBumpDuDv) {
        return kPfBumpDuDv;
    }
    if (flags & kPfAlpha) {
        return kPfAlpha;
    }
    return 0;
}

D3DFORMAT FormatOf(const PixelFormat& pf)
{
    if (pf.flags & kPfFourCC) {
        D3DFORMAT format = D3DFORMAT(pf.fourCC);
        // Premultiplied DXT2 and DXT4 share DXT3's and DXT5's blocks.
        if (format == D3DFMT_DXT2) {
            return D3DFMT_DXT3;
        }
        if (format == D3DFMT_DXT4) {
            return D3DFMT_DXT5;
        }
        return IsKnownFormat(format) ? format : D3DFMT_UNKNOWN;
    }
    uint32_t category = Category(pf.flags);
    // Bump formats keep their fourth channel in the alpha mask without an alpha flag.
    uint32_t alphaMask = (pf.flags & (kPfAlphaPixels | kPfAlpha)) || category == kPfBumpDuDv ? pf.a : 0;
    for (const MaskFormat& m : kMaskFormats) {
        // Every field must match exactly, bit count included, so an RGB layout with the same masks
        // at another width falls through to conversion.
        if (m.flags == category && m.bits == pf.bits && m.r == pf.r && m.g == pf.g && m.b == pf.b && m.a == alphaMask) {
            return m.format;
        }
    }
    return D3DFMT_UNKNOWN;
}

// One channel of a pixel through its mask, scaled to 8 bits.
uint32_t MaskChannel(uint32_t pixel, uint32_t mask)
{
    if (mask == 0) {
        return 0;
    }
    // Example, 6-bit green mask 0x7E0: shift 5, bits 6, maxValue 63; value 32 gives (8160 + 31) /
    // 63 = 130 and value 63 gives 255, rounding to the nearest step.
    int shift = std::countr_zero(mask);
    uint32_t bits = uint32_t(std::popcount(mask >> shift));
    uint32_t value = (pixel & mask) >> shift;
    // A 32-bit mask would make 1u << 32 undefined, hence the explicit maximum.
    uint32_t maxValue = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
    // Wide channels take the 64-bit product so value * 255 cannot overflow 32 bits.
    if (bits > 16) {
        return uint32_t((uint64_t(value) * 255u + maxValue / 2) / maxValue);
    }
    return (value * 255u + maxValue / 2) / maxValue;
}

// Any other masked layout of 8 to 32 bits, converted pixel by pixel.
bool ConvertMasked(const PixelFormat& pf, const uint8_t* source, int width, int height, int depth, uint8_t* target)
{
    uint32_t category = Category(pf.flags);
    // Bytes per pixel; ReadDds converts only 8, 16, 24 and 32-bit layouts.
    size_t step = pf.bits / 8;
    size_t count = size_t(width) * size_t(height) * size_t(depth);
    // Alpha is taken only when flagged and the mask is non-zero; otherwise every pixel is opaque,
    // matching the X8R8G8B8 that ReadDds chooses then.
    bool alpha = (pf.flags & (kPfAlphaPixels | kPfAlpha)) && pf.a != 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t pixel = 0;
        for (size_t k = 0; k < step; ++k) {
            // Assembles the pixel little-endian from its step bytes, as the file stores it.
            pixel |= uint32_t(source[i * step + k]) << (8 * k);
        }
        uint32_t a = alpha ? MaskChannel(pixel, pf.a) : 255;
        uint32_t r, g, b;
        if (category == kPfLuminance) {
            // Luminance holds its one channel in the red mask and spreads it to all three colours.
            r = g = b = MaskChannel(pixel, pf.r);
        } else if (category == kPfAlpha) {
            // Alpha-only layouts become black with their alpha; bump layouts fall to the last
            // branch and keep their masked channels.
            r = g = b = 0;
        } else {
            r = MaskChannel(pixel, pf.r);
            g = MaskChannel(pixel, pf.g);
            b = MaskChannel(pixel, pf.b);
        }
        uint32_t argb = (a << 24) | (r << 16) | (g << 8) | b;
        // Copies the 32-bit value in host byte order, four bytes per pixel of target.
        std::memcpy(target + i * 4, &argb, 4);
    }
    return true;
}

}  // namespace

// Needs at least four bytes, compared little-endian against kDdsMagic.
bool LooksLikeDds(ByteSpan bytes) { return bytes.size() >= 4 && Read32(bytes.data()) == kDdsMagic; }

Parsed<TTextureImage> ReadDds(ByteSpan bytes)
{
    const uint8_t* data = bytes.data();
    const size_t size = bytes.size();
    if (!LooksLikeDds(bytes)) {
        return Refuse("no DDS signature");
    }
    // Checked before any header field is read.
    if (size < kDdsHeaderSize) {
        return Refuse("DDS header cut short");
    }
    const uint8_t* h = data + 4;
    // The first header field holds the header's own size, 124 bytes.
    if (Read32(h) != 124) {
        return Refuse("DDS header size is not 124");
    }
    uint32_t flags = Read32(h + 4);
    uint32_t height = Read32(h + 8);
    uint32_t width = Read32(h + 12);
    uint32_t depth = Read32(h + 20);
    uint32_t mipCount = Read32(h + 24);
    PixelFormat pf;
    pf.flags = Read32(h + 76);
    pf.fourCC = Read32(h + 80);
    pf.bits = Read32(h + 84);
    pf.r = Read32(h + 88);
    pf.g = Read32(h + 92);
    pf.b = Read32(h + 96);
    pf.a = Read32(h + 100);
    uint32_t caps2 = Read32(h + 108);

    // Zero or oversized edges are refused before anything is allocated.
    if (width == 0 || height == 0 || width > kMaxEdge || height > kMaxEdge) {
        return Refuse("DDS size " + std::to_string(width) + " x " + std::to_string(height) + " not supported");
    }
    gpu::TextureType type = gpu::TextureType::Texture2D;
    if (caps2 & kCaps2Cube) {
        // A cube needs all six face bits and square faces; partial cubes are refused, not loaded.
        if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces) {
            return Refuse("DDS cube map without all six faces");
        }
        if (width != height) {
            return Refuse("DDS cube map faces are not square");
        }
        type = gpu::TextureType::Cube;
    } else if ((caps2 & kCaps2Volume) && (flags & kFlagDepth) && depth > 1) {
        if (depth > kMaxEdge) {
            return Refuse("DDS volume depth " + std::to_string(depth) + " not supported");
        }
        type = gpu::TextureType::Volume;
    }
    if (type != gpu::TextureType::Volume) {
        // Later size sums rely on depth 1 for 2D and cube images, whatever the file's depth field
        // says.
        depth = 1;
    }
    // The file's count counts only with its flag and when above zero, is capped at 32, then capped
    // again by FullChainLength for these edges.
    int levels = (flags & kFlagMipMapCount) && mipCount > 0 ? int(std::min<uint32_t>(mipCount, 32)) : 1;
    levels = std::min(levels, FullChainLength(int(width), int(height), int(depth)));

    D3DFORMAT format = FormatOf(pf);
    bool convert = false;
    if (format == D3DFMT_UNKNOWN) {
        // An unmatched layout is still accepted when it is masked RGB, luminance, bump or alpha at
        // a whole byte width; it is converted below.
        bool plain = !(pf.flags & kPfFourCC) && Category(pf.flags) != 0 &&
                     (pf.bits == 8 || pf.bits == 16 || pf.bits == 24 || pf.bits == 32);
        if (!plain) {
            if (pf.flags & kPfFourCC) {
                // The code is built low byte first, the order its characters appear in the file;
                // unprintable bytes become '?' in the message.
                char code[5] = {char(pf.fourCC), char(pf.fourCC >> 8), char(pf.fourCC >> 16), char(pf.fourCC >> 24), 0};
                for (char& c : code) {
                    if (c && (c < 32 || c > 126)) {
                        c = '?';
                    }
                }
                return Refuse(std::string("DDS pixel format \"") + code + "\" not supported");
            }
            return Refuse("DDS pixel format of " + std::to_string(pf.bits) + " bits not supported");
        }
        convert = true;
    }

    // The file must hold every level of every face before the image is made: a header of a
    // few bytes could otherwise have a gigabyte cleared for pixels that are not there.
    TTextureImage shape;
    shape.type = type;
    shape.width = int(width);
    shape.height = int(height);
    shape.depth = int(depth);
    // needed never exceeds size, so size - needed cannot wrap and each level's check is a plain
    // comparison.
    size_t needed = kDdsHeaderSize;
    for (int face = 0; face < shape.Faces(); ++face) {
        for (int level = 0; level < levels; ++level) {
            int w = shape.LevelWidth(level);
            int hgt = shape.LevelHeight(level);
            int d = shape.LevelDepth(level);
            size_t fileBytes =
                convert ? size_t(w) * size_t(hgt) * size_t(d) * (pf.bits / 8) : FormatLevelSize(format, w, hgt, d);
            if (fileBytes > size - needed) {
                return Refuse("DDS data cut short (face " + std::to_string(face) + ", level " + std::to_string(level) +
                              ")");
            }
            needed += fileBytes;
        }
    }

    TTextureImage result;
    D3DFORMAT stored =
        convert ? (((pf.flags & (kPfAlphaPixels | kPfAlpha)) && pf.a) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8) : format;
    if (!result.Allocate(type, stored, int(width), int(height), int(depth), levels)) {
        return Refuse("DDS image too large");
    }
    // The file's levels, in file order, each as many bytes as its format needs.
    size_t position = kDdsHeaderSize;
    // Face-major order: all levels of face 0, then all of face 1, as the size check walked them.
    for (int face = 0; face < result.Faces(); ++face) {
        for (int level = 0; level < result.levels; ++level) {
            int w = result.LevelWidth(level);
            int hgt = result.LevelHeight(level);
            int d = result.LevelDepth(level);
            size_t fileBytes =
                convert ? size_t(w) * size_t(hgt) * size_t(d) * (pf.bits / 8) : FormatLevelSize(format, w, hgt, d);
            if (fileBytes > size - position) {
                return Refuse("DDS data cut short (face " + std::to_string(face) + ", level " + std::to_string(level) +
                              ")");
            }
            if (convert) {
                ConvertMasked(pf, data + position, w, hgt, d, result.Level(face, level));
            } else {
                std::memcpy(result.Level(face, level), data + position, fileBytes);
            }
            position += fileBytes;
        }
    }
    return result;
}

std::vector<uint8_t> WriteDds(const TTextureImage& image)
{
    // Refuses an unknown format, an empty edge or a byte count other than FaceBytes times faces;
    // an empty vector signals the refusal.
    if (!IsKnownFormat(image.format) || image.width < 1 || image.height < 1 ||
        image.bytes.size() != image.FaceBytes() * size_t(image.Faces())) {
        return {};
    }
    // Zero-filled, so fields left unset (the FourCC of masked formats, reserved words) read as 0.
    std::vector<uint8_t> out(kDdsHeaderSize, 0);
    Write32(out, 0, kDdsMagic);
    const size_t h = 4;
    bool compressed = IsBlockCompressed(image.format);
    bool volume = image.type == gpu::TextureType::Volume;
    uint32_t flags = kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat;
    // Block formats record the top level's total size in the pitch field, other formats its row
    // pitch.
    flags |= compressed ? kFlagLinearSize : kFlagPitch;
    if (image.levels > 1) {
        flags |= kFlagMipMapCount;
    }
    if (volume) {
        flags |= kFlagDepth;
    }
    Write32(out, h + 0, 124);
    Write32(out, h + 4, flags);
    Write32(out, h + 8, uint32_t(image.height));
    Write32(out, h + 12, uint32_t(image.width));
    Write32(out, h + 16,
            uint32_t(compressed ? FormatLevelSize(image.format, image.width, image.height, 1)
                                : FormatRowPitch(image.format, image.width)));
    Write32(out, h + 20, volume ? uint32_t(image.depth) : 0);
    Write32(out, h + 24, uint32_t(image.levels));
    // Pixel format.
    Write32(out, h + 72, 32);
    const MaskFormat* mask = nullptr;
    // Each format appears once in the table, so at most one row matches.
    for (const MaskFormat& m : kMaskFormats) {
        if (m.format == image.format) {
            mask = &m;
        }
    }
    if (mask) {
        uint32_t pfFlags = mask->flags;
        // The alpha-pixels flag is added for masked alpha except in alpha-only and bump rows,
        // which FormatOf reads by their own flag and category.
        if (mask->a && mask->flags != kPfAlpha && mask->flags != kPfBumpDuDv) {
            pfFlags |= kPfAlphaPixels;
        }
        Write32(out, h + 76, pfFlags);
        Write32(out, h + 84, mask->bits);
        Write32(out, h + 88, mask->r);
        Write32(out, h + 92, mask->g);
        Write32(out, h + 96, mask->b);
        Write32(out, h + 100, mask->a);
    } else {
        // Block formats and the rest of Direct3D's formats go by their code.
        Write32(out, h + 76, kPfFourCC);
        Write32(out, h + 80, uint32_t(image.format));
    }
    uint32_t caps = kCapsTexture;
    if (image.levels > 1) {
        // Mipmaps, cubes and volumes each mark the texture complex.
        caps |= kCapsComplex | kCapsMipMap;
    }
    uint32_t caps2 = 0;
    if (image.type == gpu::TextureType::Cube) {
        caps |= kCapsComplex;
        caps2 = kCaps2Cube | kCaps2AllFaces;
    } else if (volume) {
        caps |= kCapsComplex;
        caps2 = kCaps2Volume;
    }
    Write32(out, h + 104, caps);
    Write32(out, h + 108, caps2);
    // Bytes are appended as stored, face-major, the order ReadDds reads them back.
    out.insert(out.end(), image.bytes.begin(), image.bytes.end());
    return out;
}
