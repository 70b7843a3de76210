// DDS files and texture pixels in system memory: the fixture files against their reference
// decoding, the pixel-format rules, writing and reading back, block compression both ways,
// damaged files, and plain pictures through the image decoder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "MediaTestSupport.h"
#include "media/image/DdsFile.h"
#include "media/image/ImageDecoder.h"
#include "media/image/TTextureImage.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// Reads DDS files into TTextureImage and writes them back. It checks the fixture files, when
// present, against their reference decodings, and round-trips a list of formats and texture types
// through WriteDds and ReadDds. Hand-made headers from Header test how masks and flags pick a
// format, how a mip count past the chain is cut, and the exact reason each damaged file gets.
// Block compression, halving and resizing are checked on ARGB pixels, and DecodeImage on PNG, TGA
// and BMP files that stb_image_write or MakeBmpFile build in memory.
TTextureImage ReadFixture(const std::string& name)
{
    TTextureImage image;
    std::string folder = FixtureFolder("dds");
    if (folder.empty()) {
        return image;
    }
    Parsed<TTextureImage> read = ReadDds(ReadBytes(folder + "/" + name));
    EXPECT_TRUE(read) << name << ": " << read.Reason();
    return std::move(read).Value();
}

// Converts one face and mip level to 32-bit ARGB. A failed conversion is reported, and whatever
// argb then holds is returned.
std::vector<uint32_t> Argb(const TTextureImage& image, int face, int level)
{
    std::vector<uint32_t> argb;
    EXPECT_TRUE(ImageToArgb(image, argb, face, level));
    return argb;
}

// Compares all four bytes of each pixel, alpha included, over the shorter length: 0xFF102030
// against 0xFE102032 gives 2.
int MaxChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            worst = std::max(worst, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
        }
    }
    return worst;
}

// ---- the fixtures ---------------------------------------------------------------------------

TEST(DdsFile, DxtFixtureDecodesToItsDecompressedTwin)
{
    if (FixtureFolder("dds").empty()) {
        GTEST_SKIP() << "the DDS fixtures are not there (../shared/fixtures/dds)";
    }
    TTextureImage dxt = ReadFixture("kueken7_rgba_dxt1_unorm.dds");
    TTextureImage twin = ReadFixture("kueken7_rgba_dxt1_unorm_decompressed.dds");
    ASSERT_EQ(dxt.format, D3DFMT_DXT1);
    ASSERT_EQ(twin.format, D3DFMT_A8B8G8R8);
    ASSERT_EQ(dxt.levels, 9);
    ASSERT_EQ(twin.levels, 9);
    for (int level = 0; level < 9; ++level) {
        std::vector<uint32_t> ours = Argb(dxt, 0, level);
        std::vector<uint32_t> reference = Argb(twin, 0, level);
        ASSERT_EQ(ours.size(), reference.size());
        // Decoders may round the interpolated colours of a block by one step.
        EXPECT_LE(MaxChannelDifference(ours, reference), 1) << "level " << level;
    }
}

TEST(DdsFile, FourCCCountsOnlyWithItsFlag)
{
    if (FixtureFolder("dds").empty()) {
        GTEST_SKIP() << "the DDS fixtures are not there (../shared/fixtures/dds)";
    }
    // The file's fourCC field holds "DX10" but its pixel format says RGB: 24-bit colour.
    TTextureImage bgr = ReadFixture("kueken7_bgr8_unorm.dds");
    // A width of 256 gives 9 levels, from 256 down to 1.
    EXPECT_EQ(bgr.format, D3DFMT_R8G8B8);
    EXPECT_EQ(bgr.width, 256);
    EXPECT_EQ(bgr.levels, 9);
    std::vector<uint32_t> pixels = Argb(bgr, 0, 0);
    // 24-bit colour has no alpha, so conversion gives 0xFF.
    EXPECT_EQ(pixels[0] >> 24, 0xFFu);
}

TEST(DdsFile, CubeFixtureHasSixFacesWithTheirLevels)
{
    if (FixtureFolder("dds").empty()) {
        GTEST_SKIP() << "the DDS fixtures are not there (../shared/fixtures/dds)";
    }
    TTextureImage cube = ReadFixture("ambientMap_cube.dds");
    EXPECT_EQ(cube.type, gpu::TextureType::Cube);
    EXPECT_EQ(cube.Faces(), 6);
    // 64 wide with 7 levels, from 64 down to 1. Adjacent faces must differ, so no two are read
    // from the same bytes.
    EXPECT_EQ(cube.format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(cube.width, 64);
    EXPECT_EQ(cube.levels, 7);
    for (int face = 1; face < 6; ++face) {
        EXPECT_NE(Argb(cube, face, 0), Argb(cube, face - 1, 0)) << "faces " << face - 1 << " and " << face;
    }
}

// ---- writing and reading back -----------------------------------------------------------------

TEST(DdsFile, WrittenImagesReadBackAsTheyWere)
{
    struct Case {
        gpu::TextureType type;
        D3DFORMAT format;
        int width, height, depth, levels;
    };
    // Sizes such as 13 x 9 for DXT1 and 5 x 3 give levels whose edges are not multiples of 4 or 2.
    const Case cases[] = {
        {gpu::TextureType::Texture2D, D3DFMT_A8R8G8B8, 16, 8, 1, 5},
        {gpu::TextureType::Texture2D, D3DFMT_X8R8G8B8, 5, 3, 1, 3},
        {gpu::TextureType::Texture2D, D3DFMT_R8G8B8, 7, 7, 1, 1},
        {gpu::TextureType::Texture2D, D3DFMT_R5G6B5, 8, 8, 1, 4},
        {gpu::TextureType::Texture2D, D3DFMT_A1R5G5B5, 4, 4, 1, 1},
        {gpu::TextureType::Texture2D, D3DFMT_A4R4G4B4, 4, 4, 1, 1},
        {gpu::TextureType::Texture2D, D3DFMT_L8, 9, 9, 1, 2},
        {gpu::TextureType::Texture2D, D3DFMT_A8L8, 4, 2, 1, 1},
        {gpu::TextureType::Texture2D, D3DFMT_L16, 4, 2, 1, 1},
        {gpu::TextureType::Texture2D, D3DFMT_A8, 4, 2, 1, 1},
        {gpu::TextureType::Texture2D, D3DFMT_A16B16G16R16F, 4, 4, 1, 3},
        {gpu::TextureType::Texture2D, D3DFMT_V8U8, 2, 2, 1, 1},
        {gpu::TextureType::Texture2D, D3DFMT_Q8W8V8U8, 2, 2, 1, 2},
        {gpu::TextureType::Texture2D, D3DFMT_DXT1, 13, 9, 1, 4},
        {gpu::TextureType::Texture2D, D3DFMT_DXT3, 8, 8, 1, 4},
        {gpu::TextureType::Texture2D, D3DFMT_DXT5, 16, 16, 1, 5},
        {gpu::TextureType::Cube, D3DFMT_A8R8G8B8, 8, 8, 1, 4},
        {gpu::TextureType::Cube, D3DFMT_DXT1, 4, 4, 1, 1},
        {gpu::TextureType::Volume, D3DFMT_A8R8G8B8, 8, 4, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format) + " type " + std::to_string(int(c.type)));
        TTextureImage image;
        ASSERT_TRUE(image.Allocate(c.type, c.format, c.width, c.height, c.depth, c.levels));
        // Bytes follow i * 7 + 3 cut to a byte, so a level or face read from the wrong place shows
        // up in the comparison.
        for (size_t i = 0; i < image.bytes.size(); ++i) {
            image.bytes[i] = uint8_t(i * 7 + 3);
        }
        std::vector<uint8_t> file = WriteDds(image);
        // The file must be the header plus exactly the image bytes, with no padding between levels
        // or faces.
        ASSERT_EQ(file.size(), kDdsHeaderSize + image.bytes.size());
        Parsed<TTextureImage> read = ReadDds(file);
        ASSERT_TRUE(read) << read.Reason();
        const TTextureImage& back = *read;
        EXPECT_EQ(back.type, image.type);
        EXPECT_EQ(back.format, image.format);
        EXPECT_EQ(back.width, image.width);
        EXPECT_EQ(back.height, image.height);
        EXPECT_EQ(back.depth, image.depth);
        EXPECT_EQ(back.levels, image.levels);
        EXPECT_EQ(back.bytes, image.bytes);
    }
}

// A DDS header for hand-made files: RGB masks, or a fourCC when `fourCC` is not 0.
std::vector<uint8_t> Header(int width, int height, uint32_t pfFlags, uint32_t bits, uint32_t r, uint32_t g, uint32_t b,
                            uint32_t a, uint32_t fourCC = 0, uint32_t caps2 = 0, int mips = 1)
{
    // Fields sit at their DDS offsets: 4 the header size 124, 8 the flags (0x20000 added when mips
    // are given), 12 height, 16 width, 28 mip count, 76 the pixel format size 32, 80 its flags, 84
    // fourCC, 88 bit count, 92 to 104 the masks, 108 caps and 112 caps2.
    std::vector<uint8_t> h(kDdsHeaderSize, 0);
    auto put = [&](size_t at, uint32_t v) { std::memcpy(&h[at], &v, 4); };
    put(0, kDdsMagic);
    put(4, 124);
    put(8, 0x1007 | (mips > 1 ? 0x20000u : 0u));
    put(12, uint32_t(height));
    put(16, uint32_t(width));
    put(28, uint32_t(mips));
    put(76, 32);
    put(80, pfFlags);
    put(84, fourCC);
    put(88, bits);
    put(92, r);
    put(96, g);
    put(100, b);
    put(104, a);
    put(108, 0x1000);
    put(112, caps2);
    return h;
}

TEST(DdsFile, OtherMaskLayoutsBecomeThirtyTwoBitColour)
{
    // X4R4G4B4 has no Direct3D twin here: each nibble is widened to a byte.
    std::vector<uint8_t> file = Header(2, 1, 0x40, 16, 0xF00, 0xF0, 0xF, 0);
    // Each pixel is stored low byte first. 0x0F80 has red 0xF, green 0x8 and blue 0; each nibble
    // repeated gives 0xFF, 0x88 and 0x00, hence 0xFFFF8800 with full alpha. Likewise, 0x012F gives
    // 0x11, 0x22 and 0xFF.
    for (uint16_t pixel : {uint16_t(0x0F80), uint16_t(0x012F)}) {
        file.push_back(uint8_t(pixel));
        file.push_back(uint8_t(pixel >> 8));
    }
    Parsed<TTextureImage> image = ReadDds(file);
    ASSERT_TRUE(image) << image.Reason();
    EXPECT_EQ(image->format, D3DFMT_X8R8G8B8);
    std::vector<uint32_t> argb = Argb(*image, 0, 0);
    EXPECT_EQ(argb[0], 0xFFFF8800u);
    EXPECT_EQ(argb[1], 0xFF1122FFu);

    // Alpha in the high bits of a 16-bit luminance layout with alpha.
    file = Header(1, 1, 0x20001, 16, 0xFF, 0, 0, 0xFF00);
    file.push_back(0x40);
    file.push_back(0x80);
    image = ReadDds(file);
    ASSERT_TRUE(image) << image.Reason();
    EXPECT_EQ(image->format, D3DFMT_A8L8);
    EXPECT_EQ(Argb(*image, 0, 0)[0], 0x80404040u);
}

TEST(DdsFile, DamagedFilesAreRefusedWithAReason)
{
    TTextureImage good;
    // 8 x 8 at 32 bits over 4 levels holds 256, 64, 16 and 4 bytes after the 128-byte header.
    good.Allocate(gpu::TextureType::Texture2D, D3DFMT_A8R8G8B8, 8, 8, 1, 4);
    std::vector<uint8_t> whole = WriteDds(good);

    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    // 100 bytes stop inside the header. Dropping the last byte cuts level 3, and 128 + 255 stops
    // one byte short of level 0's 256.
    cases.push_back({std::vector<uint8_t>(whole.begin(), whole.begin() + 100), "DDS header cut short"});
    cases.push_back({std::vector<uint8_t>(whole.begin(), whole.end() - 1), "DDS data cut short (face 0, level 3)"});
    cases.push_back(
        {std::vector<uint8_t>(whole.begin(), whole.begin() + 128 + 255), "DDS data cut short (face 0, level 0)"});
    std::vector<uint8_t> badSize = whole;
    // Byte 4 is the header size field.
    badSize[4] = 123;
    cases.push_back({badSize, "DDS header size is not 124"});
    cases.push_back({Header(70000, 4, 0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0), "DDS size 70000 x 4 not supported"});
    cases.push_back({Header(0, 4, 0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0), "DDS size 0 x 4 not supported"});
    cases.push_back(
        {Header(4, 4, 0x4, 0, 0, 0, 0, 0, MakeFourCC('A', 'T', 'I', '2')), "DDS pixel format \"ATI2\" not supported"});
    cases.push_back({Header(4, 4, 0x40, 12, 0xF00, 0xF0, 0xF, 0), "DDS pixel format of 12 bits not supported"});
    // caps2 0x200 marks a cube, with 0x400 and 0x800 naming two faces only. 0xFE00 below names all
    // six, so there only the 8 x 4 size is wrong.
    cases.push_back({Header(4, 4, 0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0, 0, 0x200 | 0x400 | 0x800),
                     "DDS cube map without all six faces"});
    cases.push_back(
        {Header(8, 4, 0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0, 0, 0xFE00), "DDS cube map faces are not square"});
    cases.push_back({{'D', 'D', 'S'}, "no DDS signature"});
    // Reasons must match exactly, not as substrings.
    for (const Case& c : cases) {
        Parsed<TTextureImage> image = ReadDds(c.bytes);
        EXPECT_FALSE(image) << c.reason;
        EXPECT_EQ(image.Reason(), c.reason);
    }
}

TEST(DdsFile, MipCountBeyondTheChainIsCutToTheChain)
{
    // 4 x 2 allows 3 levels (4 x 2, 2 x 1, 1 x 1), which (8 + 2 + 1) pixels of 4 bytes fill; the
    // claimed 20 must be cut to 3.
    std::vector<uint8_t> file = Header(4, 2, 0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 20);
    file.resize(kDdsHeaderSize + (8 + 2 + 1) * 4, 0x11);
    Parsed<TTextureImage> image = ReadDds(file);
    ASSERT_TRUE(image) << image.Reason();
    EXPECT_EQ(image->levels, 3);
}

// ---- pixels ----------------------------------------------------------------------------------------

TEST(TextureImage, BlockCompressionKeepsColoursWithinWhatBlocksAllow)
{
    // Colours along a line in each block (what four block colours can follow, up to the
    // 5-6-5 steps of their end points) and an alpha ramp across the rows.
    const int w = 32, h = 16;
    // Alpha is y * 16, red x * 8, green 255 - x * 8 and blue fixed, so within each block the
    // colours lie on a line.
    std::vector<uint32_t> picture(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            picture[size_t(y * w + x)] =
                (uint32_t(y * 16) << 24) | (uint32_t(x * 8) << 16) | (uint32_t(255 - x * 8) << 8) | 0x40;
        }
    }
    struct Case {
        D3DFORMAT format;
        int colourTolerance;
        int alphaTolerance;  // -1: the format keeps no alpha
    };
    // DXT1 keeps no alpha, so only colour is checked for it. DXT3's and DXT5's alpha each get
    // their own bound.
    for (Case c : {Case{D3DFMT_DXT1, 6, -1}, Case{D3DFMT_DXT3, 6, 9}, Case{D3DFMT_DXT5, 6, 4}}) {
        std::vector<uint8_t> blocks(FormatLevelSize(c.format, w, h, 1));
        ASSERT_TRUE(EncodeFromArgb(c.format, picture.data(), w, h, 1, blocks.data()));
        std::vector<uint32_t> back(picture.size());
        ASSERT_TRUE(DecodeToArgb(c.format, blocks.data(), w, h, 1, back.data()));
        int colour = 0, alpha = 0;
        for (size_t i = 0; i < picture.size(); ++i) {
            // Shifts 0, 8 and 16 cover blue, green and red; alpha is measured separately.
            for (int shift = 0; shift < 24; shift += 8) {
                colour = std::max(colour, std::abs(int((picture[i] >> shift) & 0xFF) - int((back[i] >> shift) & 0xFF)));
            }
            alpha = std::max(alpha, std::abs(int(picture[i] >> 24) - int(back[i] >> 24)));
        }
        EXPECT_LE(colour, c.colourTolerance) << "format " << c.format;
        if (c.alphaTolerance >= 0) {
            EXPECT_LE(alpha, c.alphaTolerance) << "format " << c.format;
        }
    }
}

TEST(TextureImage, HalvingAveragesAndResizingKeepsUniformPictures)
{
    std::vector<uint32_t> two = {0xFF000000, 0xFF0000FE, 0x00FFFFFF, 0xFFFFFFFF};
    // Each channel is the rounded mean of four values. Red (0 + 0 + 255 + 255) / 4 = 127.5 gives
    // 0x80, blue (0 + 254 + 255 + 255) / 4 = 191 gives 0xBF, and alpha 765 / 4 = 191.25 gives
    // 0xBF.
    std::vector<uint32_t> one = HalveArgb(two, 2, 2, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], 0xBF8080BFu);
    // Odd sizes fold what has no partner.
    EXPECT_EQ(HalveArgb(std::vector<uint32_t>(3 * 1, 0xFF102030), 3, 1, 1).size(), 1u);
    // Resizing 64 x 64 to 10 x 7 gives 70 pixels, each of which must keep the uniform colour.
    std::vector<uint32_t> uniform(64 * 64, 0xFF336699);
    std::vector<uint32_t> small = ResizeArgb(uniform, 64, 64, 10, 7);
    ASSERT_EQ(small.size(), 70u);
    for (uint32_t p : small) {
        EXPECT_EQ(p, 0xFF336699u);
    }
}

// ---- plain pictures ---------------------------------------------------------------------------

void WriteToMemory(void* context, void* data, int size)
{
    // stb_image_write hands each chunk of the file here. context is the vector the caller passed,
    // and chunks are appended in order.
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

TEST(ImageDecoder, PicturesKeepWhatTheirFilesHold)
{
    const int w = 5, h = 3;
    std::vector<uint8_t> rgba(size_t(w) * h * 4), grey(size_t(w) * h), greyAlpha(size_t(w) * h * 2);
    for (int i = 0; i < w * h; ++i) {
        rgba[size_t(i) * 4 + 0] = uint8_t(i * 10);
        rgba[size_t(i) * 4 + 1] = uint8_t(200 - i);
        rgba[size_t(i) * 4 + 2] = uint8_t(i * 3);
        rgba[size_t(i) * 4 + 3] = uint8_t(255 - i * 5);
        grey[size_t(i)] = uint8_t(i * 16);
        greyAlpha[size_t(i) * 2] = uint8_t(i * 16);
        greyAlpha[size_t(i) * 2 + 1] = uint8_t(i * 8);
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        D3DFORMAT format;
        uint32_t first;  // pixel 1 as ARGB
    };
    std::vector<Case> cases;
    std::vector<uint8_t> bytes;
    stbi_write_png_to_func(WriteToMemory, &bytes, w, h, 4, rgba.data(), w * 4);
    // Pixel 1 of rgba is red 10, green 199, blue 3 and alpha 250, giving 0xFA0AC703.
    cases.push_back({"PNG with alpha", bytes, D3DFMT_A8R8G8B8, 0xFA0AC703});
    bytes.clear();
    // Three channels of 0x55 carry no alpha, so the decoder picks X8R8G8B8 with alpha 0xFF.
    stbi_write_tga_to_func(WriteToMemory, &bytes, w, h, 3, std::vector<uint8_t>(size_t(w) * h * 3, 0x55).data());
    cases.push_back({"TGA without alpha", bytes, D3DFMT_X8R8G8B8, 0xFF555555});
    bytes.clear();
    stbi_write_png_to_func(WriteToMemory, &bytes, w, h, 1, grey.data(), w);
    cases.push_back({"grey PNG", bytes, D3DFMT_L8, 0xFF101010});
    bytes.clear();
    stbi_write_png_to_func(WriteToMemory, &bytes, w, h, 2, greyAlpha.data(), w * 2);
    // Grey with alpha: pixel 1 has grey 16 and alpha 8.
    cases.push_back({"grey PNG with alpha", bytes, D3DFMT_A8L8, 0x08101010});
    std::vector<uint32_t> xrgb(size_t(w) * h);
    for (int i = 0; i < w * h; ++i) {
        // Pixel i is i * 0x010203, so pixel 1 reads 0x010203 with alpha 0xFF.
        xrgb[size_t(i)] = uint32_t(i) * 0x010203u;
    }
    cases.push_back({"our own BMP", MakeBmpFile(w, h, xrgb), D3DFMT_X8R8G8B8, 0xFF010203});

    for (const Case& c : cases) {
        Parsed<TTextureImage> image = DecodeImage(c.file);
        ASSERT_TRUE(image) << c.what << ": " << image.Reason();
        EXPECT_EQ(image->format, c.format) << c.what;
        EXPECT_EQ(image->width, w) << c.what;
        EXPECT_EQ(image->height, h) << c.what;
        // Pixel 1 is used because several patterns are zero at pixel 0.
        EXPECT_EQ(Argb(*image, 0, 0)[1], c.first) << c.what;
    }
    // What cannot be a picture says why; a bitmap shorter than its rows is no picture either.
    std::vector<uint8_t> cut = MakeBmpFile(w, h, xrgb);
    // Leaves the bitmap one byte short of its last row.
    cut.resize(cut.size() - 1);
    // A bare header claiming a large picture, with a compression field no writer uses (read as
    // plain pixels: millions of black ones) or a depth the decoder has no reader for.
    auto header = [](uint32_t compression, uint16_t bits) {
        // A 1 x 1 bitmap cut to its 54 header bytes. Width 1141 goes at 18 and height 2005 at 22,
        // with the bit count at 28 and compression at 30, all little-endian.
        std::vector<uint8_t> file = MakeBmpFile(1, 1, {0});
        file.resize(54);
        auto put = [&](size_t at, uint32_t v, int width) {
            for (int i = 0; i < width; ++i) {
                file[at + size_t(i)] = uint8_t(v >> (8 * i));
            }
        };
        put(18, 1141, 4);
        put(22, 2005, 4);
        put(28, bits, 2);
        put(30, compression, 4);
        return file;
    };
    struct Bad {
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // 0xFFFF0A00 must print as the unsigned 4294904320.
    const Bad bad[] = {
        {{'B', 'M', 1, 2, 3}, "BMP header cut short"},
        {cut, "BMP data cut short"},
        {header(0xFFFF0A00u, 8), "BMP compression 4294904320 is not supported"},
        {header(7, 24), "BMP compression 7 is not supported"},
        {header(0, 0), "BMP with 0 bits a pixel is not supported"},
        {header(3, 7), "BMP with 7 bits a pixel is not supported"},
        {Bytes("GIF89a is not read"), "unreadable image"},
        {{}, "empty file"},
    };
    for (const Bad& b : bad) {
        Parsed<TTextureImage> image = DecodeImage(b.bytes);
        EXPECT_FALSE(image) << b.reason;
        // rfind at 0 requires the message to start with the reason, though it may go on after it.
        EXPECT_EQ(image.Reason().rfind(b.reason, 0), 0u) << image.Reason();
    }
}

}  // namespace
