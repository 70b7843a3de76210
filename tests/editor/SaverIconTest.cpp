/*
 * Checks IconAsPng, which turns an icon file into PNG bytes. Ico and Dib build icon files in the
 * standard ICO layout holding 32-bit bitmap pictures. IconAsPng picks the largest picture, and
 * Pixels decodes the result back to ARGB so its orientation and colours can be tested. A PNG found
 * inside an icon, or given alone, comes back unchanged, and malformed icons fail with a stated
 * reason.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/SaverIcon.h"
#include "media/image/ImageDecoder.h"

namespace {

// Appends v as two little-endian bytes; Le32 writes the low half, then the high half.
void Le16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Le32(std::vector<uint8_t>& out, uint32_t v)
{
    Le16(out, v & 0xFFFF);
    Le16(out, v >> 16);
}

// An icon file whose directory lists `pictures` (width, bytes) one after the other.
std::vector<uint8_t> Ico(const std::vector<std::pair<int, std::vector<uint8_t>>>& pictures)
{
    std::vector<uint8_t> out;
    Le16(out, 0);
    Le16(out, 1);
    Le16(out, uint32_t(pictures.size()));
    // Picture data starts after the 6-byte header and one 16-byte directory entry per picture.
    // With two pictures the first begins at 38, and each next one at the previous offset plus that
    // picture's size.
    uint32_t offset = uint32_t(6 + 16 * pictures.size());
    for (const auto& [size, bytes] : pictures) {
        // The width and height bytes both hold size, followed by a zero colour count and a zero
        // reserved byte; then come one plane and 32 bits per pixel.
        out.insert(out.end(), {uint8_t(size), uint8_t(size), 0, 0});
        Le16(out, 1);
        Le16(out, 32);
        Le32(out, uint32_t(bytes.size()));
        Le32(out, offset);
        offset += uint32_t(bytes.size());
    }
    for (const auto& picture : pictures) {
        out.insert(out.end(), picture.second.begin(), picture.second.end());
    }
    return out;
}

// A bottom-up 32-bit bitmap of the size given, bottom row blue, top row red, with its AND mask.
std::vector<uint8_t> Dib(int size, int bits = 32)
{
    std::vector<uint8_t> out;
    Le32(out, 40);
    Le32(out, uint32_t(size));
    // The header height is twice the picture height, as icon bitmaps count the colour rows and the
    // AND mask together.
    Le32(out, uint32_t(size * 2));
    Le16(out, 1);
    Le16(out, uint32_t(bits));
    for (int i = 0; i < 6; ++i) {
        Le32(out, 0);
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool bottom = y == 0;
            // The bytes are blue, green, red, alpha. Row 0 is stored first and is the bottom row
            // of a bottom-up bitmap, so it is blue and every higher row is red.
            out.insert(out.end(), {uint8_t(bottom ? 255 : 0), 0, uint8_t(bottom ? 0 : 255), 255});
        }
    }
    // The AND mask has one bit per pixel with rows padded to four bytes, so 4 * size zero bytes
    // cover it for the sizes used here.
    out.insert(out.end(), size_t(4 * size), 0);
    return out;
}

std::vector<uint32_t> Pixels(const std::string& png)
{
    Parsed<TTextureImage> image = DecodeImage(BytesOf(png));
    std::vector<uint32_t> argb;
    EXPECT_TRUE(image) << image.Reason();
    EXPECT_TRUE(image && ImageToArgb(*image, argb));
    return argb;
}

TEST(SaverIcon, TheLargestBitmapOfAnIcoBecomesAnUprightPng)
{
    // The 4 x 4 picture is chosen over the 2 x 2 one even though it comes second.
    const std::vector<uint8_t> ico = Ico({{2, Dib(2)}, {4, Dib(4)}});
    const Parsed<std::string> png = IconAsPng(ico);
    ASSERT_TRUE(png) << png.Reason();
    const std::vector<uint32_t> argb = Pixels(*png);
    ASSERT_EQ(argb.size(), 16u) << "the 4 x 4 picture";
    EXPECT_EQ(argb.front(), 0xFFFF0000u) << "the top row, stored last, is red";
    EXPECT_EQ(argb.back(), 0xFF0000FFu);
}

TEST(SaverIcon, APngInsideAnIcoOrAloneIsKeptAsItIs)
{
    const std::vector<uint8_t> ico = Ico({{4, Dib(4)}});
    const std::string png = *IconAsPng(ico);
    const std::vector<uint8_t> pngBytes(png.begin(), png.end());
    EXPECT_EQ(*IconAsPng(Ico({{4, pngBytes}})), png);
    EXPECT_EQ(*IconAsPng(pngBytes), png);
}

TEST(SaverIcon, BadIconsAreRefusedWithTheReason)
{
    std::vector<uint8_t> pastEnd = Ico({{4, Dib(4)}});
    // Cutting 10 bytes off the end leaves the directory claiming more picture bytes than the file
    // holds.
    pastEnd.resize(pastEnd.size() - 10);
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {Ico({}), "icon file holds no pictures"},
        {{0, 0, 1, 0, 3, 0, 0}, "icon directory cut short"},
        {pastEnd, "icon picture lies past the end of the file"},
        {Ico({{4, Dib(4, 8)}}), "icon picture has 8 bits per pixel; only 32-bit pictures are used"},
        {Ico({{4, {1, 2, 3}}}), "icon picture is neither PNG nor a bitmap"},
    };
    for (const Case& c : cases) {
        const Parsed<std::string> png = IconAsPng(c.bytes);
        ASSERT_FALSE(png) << c.reason;
        EXPECT_EQ(png.Reason(), c.reason);
    }
    const Parsed<std::string> noPicture = IconAsPng(std::vector<uint8_t>{'n', 'o', 'n', 'e'});
    ASSERT_FALSE(noPicture);
    // Only the prefix is checked; the rest of the reason comes from the image decoder.
    EXPECT_EQ(noPicture.Reason().rfind("icon is no picture: ", 0), 0u) << noPicture.Reason();
}

}  // namespace
