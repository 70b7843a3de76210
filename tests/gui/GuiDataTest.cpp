// The editors' GUI data as the build makes it: scenic-mkdata writes "GUI/" once for the suite;
// the skin and the font widths parse, the skin has every element the widgets draw with the sizes
// and room they rely on and no stretched piece that filtering would smear, the font's widths
// hold each glyph's ink, the palette shows the picker's colour model, and the mouse pointer's
// colour lies within its mask.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Accepted.h"
#include "CommandRun.h"
#include "TempWorkingDirectory.h"
#include "gui/GuiFontWidths.h"
#include "gui/GuiPalette.h"
#include "gui/GuiSkinFile.h"
#include "media/image/ImageDecoder.h"

namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(MORVEL_BINARY_DIR) + "/scenic-mkdata";

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;

    uint32_t At(int x, int y) const { return argb[size_t(y * width + x)]; }
    int Alpha(int x, int y) const { return int(At(x, y) >> 24); }
};

Picture Decode(const fs::path& path)
{
    Picture picture;
    const std::string bytes = ReadAll(path);
    Parsed<TTextureImage> image = DecodeImage(BytesOf(bytes));
    EXPECT_TRUE(Accepted(image)) << path;
    if (image && ImageToArgb(*image, picture.argb)) {
        picture.width = image->width;
        picture.height = image->height;
    }
    return picture;
}

int Channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

// Pieces the widgets stretch along one axis show their texels' edge rows or columns over a long
// stretch, and filtering mixes in the texel beyond: that texel must look the same.
void ExpectStretchedPiecesMeetTexelsOfTheirOwnLook(const TGuiSkinFile& skin, const Picture& picture)
{
    const auto same = [&](int x0, int y0, int x1, int y1) {
        const uint32_t a = picture.At(x0, y0), b = picture.At(x1, y1);
        if (Channel(a, 24) == 0 && Channel(b, 24) == 0) {
            return true;
        }
        for (int shift : {0, 8, 16, 24}) {
            if (std::abs(Channel(a, shift) - Channel(b, shift)) > 3) {
                return false;
            }
        }
        return true;
    };
    // Checks the piece's first and last columns (across) or rows (down) against those beyond.
    const auto check = [&](size_t e, const TGuiSkinPiece& p, bool across) {
        const int x0 = int(std::lround(p.uLeft * 512)), x1 = int(std::lround(p.uRight * 512));
        const int y0 = int(std::lround(p.vTop * 512)), y1 = int(std::lround(p.vBottom * 512));
        for (int i = across ? y0 : x0; i < (across ? y1 : x1); ++i) {
            const bool ok = across ? same(x0 - 1, i, x0, i) && same(x1, i, x1 - 1, i)
                                   : same(i, y0 - 1, i, y0) && same(i, y1, i, y1 - 1);
            EXPECT_TRUE(ok) << "element " << e << (across ? " row " : " column ") << i;
        }
    };
    for (size_t e = 0; e < skin.elements.size(); ++e) {
        const TGuiSkinElement& element = skin.elements[e];
        switch (GuiSkinKind(element.kind)) {
        case GuiSkinKind::HBar:
        case GuiSkinKind::HBarFilled: check(e, element.pieces[1], true); break;
        case GuiSkinKind::VBar:
        case GuiSkinKind::VBarFilled: check(e, element.pieces[1], false); break;
        case GuiSkinKind::Frame:
            check(e, element.pieces[1], true);
            check(e, element.pieces[6], true);
            check(e, element.pieces[3], false);
            check(e, element.pieces[4], false);
            break;
        default: break;
        }
    }
}

class GuiData : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!fs::exists(kTool)) {
            return;
        }
        folder_ = std::make_unique<TempWorkingDirectory>();
        const CommandRun run = RunCommand("'" + kTool + "' '" + folder_->Path() + "/Data' >/dev/null");
        ASSERT_EQ(run.status, 0) << run.output;
    }
    static void TearDownTestSuite() { folder_.reset(); }

    void SetUp() override
    {
        if (!folder_) {
            GTEST_SKIP() << "scenic-mkdata is not built in " << MORVEL_BINARY_DIR;
        }
    }

    static fs::path Gui(const std::string& name) { return fs::path(folder_->Path()) / "Data" / "GUI" / name; }

    static TGuiSkinFile Skin()
    {
        Parsed<TGuiSkinFile> skin = ParseSkinFile(BytesOf(ReadAll(Gui("Skin.txt"))));
        EXPECT_TRUE(Accepted(skin));
        return skin ? *skin : TGuiSkinFile{};
    }

    static std::unique_ptr<TempWorkingDirectory> folder_;
};

std::unique_ptr<TempWorkingDirectory> GuiData::folder_;

// Every element the widgets draw, the sizes they take from first pieces, the room the dialogs
// need, and no stretched piece that filtering would smear.
TEST_F(GuiData, SkinHasEveryElementTheWidgetsDraw)
{
    const TGuiSkinFile skin = Skin();
    ASSERT_EQ(skin.elements.size(), size_t(kGuiSkinElementCount));
    for (size_t e = 0; e < skin.elements.size(); ++e) {
        const TGuiSkinElement& element = skin.elements[e];
        EXPECT_GE(element.kind, 0) << "element " << e << " is drawn";
        EXPECT_LE(element.kind, 5) << "element " << e << " is drawn";
        if (e == 10) {
            continue;  // drawn by no widget
        }
        for (const TGuiSkinPiece& piece : element.pieces) {
            EXPECT_GT(piece.uRight, piece.uLeft) << "element " << e;
            EXPECT_GT(piece.vBottom, piece.vTop) << "element " << e;
        }
    }
    // Sizes the widgets take from first pieces, in virtual pixels: the slider's knob, the
    // scroll bars' arrows, the tab strip, the rollout header and the check box.
    const auto pixelsWide = [&](int e) { return skin.elements[size_t(e)].pieces[0].width * 1024.0f; };
    const auto pixelsHigh = [&](int e) { return skin.elements[size_t(e)].pieces[0].height * 768.0f; };
    EXPECT_GE(pixelsWide(9), 8.0f);
    EXPECT_GE(pixelsHigh(9), 12.0f);
    EXPECT_GE(pixelsWide(15), 10.0f);
    // A vertical bar is as wide as its arrows are high.
    EXPECT_GE(pixelsHigh(20) * 1024.0f / 768.0f, 12.0f);
    // Tab captions (0.0225 high) fit the strip, rollout captions their header.
    EXPECT_GE(pixelsHigh(40), 0.0225f * 768.0f);
    EXPECT_GE(pixelsHigh(45), 0.0225f * 768.0f);
    EXPECT_GE(pixelsWide(52), 12.0f);
    EXPECT_GE(pixelsHigh(52), 12.0f);

    const TGuiSkinElement& window = skin.elements[1];
    // The caption strip, 0.0025 below the window's top and 0.035 high, lies above the client area.
    EXPECT_GE(window.top, 0.0025f + 0.035f);
    // The colour picker (420 x 333) and the text-input window (320 x 123) place their widgets up
    // to (390, 266) and (290, 81) virtual pixels into the client area.
    EXPECT_GE(420.0f / 1024.0f - window.left - window.right, 390.0f / 1024.0f);
    EXPECT_GE(333.0f / 768.0f - window.top - window.bottom, 266.0f / 768.0f);
    EXPECT_GE(320.0f / 1024.0f - window.left - window.right, 290.0f / 1024.0f);
    EXPECT_GE(123.0f / 768.0f - window.top - window.bottom, 81.0f / 768.0f);

    const Picture picture = Decode(Gui("gui_skin.tga"));
    ASSERT_EQ(picture.width, 512);
    ExpectStretchedPiecesMeetTexelsOfTheirOwnLook(skin, picture);
}

TEST_F(GuiData, FontWidthsHoldEachGlyphsInk)
{
    Parsed<TGuiFontWidths> font = ParseFontWidths(BytesOf(ReadAll(Gui("FontWidth.ini"))));
    ASSERT_TRUE(Accepted(font));
    const Picture picture = Decode(Gui("Font.tga"));
    ASSERT_EQ(picture.width, 512);
    for (int g = 0; g < kGuiFontGlyphCount; ++g) {
        const int left = g % 16 * 32, top = g / 16 * 32;
        int reach = 0;  // ink's distance from the cell's centre line, in pixels
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (picture.Alpha(left + x, top + y) == 0) {
                    continue;
                }
                // Ink on a cell's rim would bleed into the next cell when filtered.
                EXPECT_TRUE(x > 0 && y > 0 && x < 31 && y < 31) << "glyph " << g;
                reach = std::max(reach, std::max(16 - x, x - 15));
            }
        }
        const char c = char(32 + g);
        EXPECT_EQ(reach == 0, c == ' ') << "glyph " << g << " has ink unless it is the space";
        // The font shows the middle strip of the cell as wide as the glyph: all the ink, with no
        // more than two pixels either side.
        const int shown = font->widths[size_t(g)];
        EXPECT_GE(shown, 2 * reach) << "glyph " << g;
        if (reach > 0) {
            EXPECT_LE(shown, 2 * reach + 4) << "glyph " << g;
        }
    }
    // Glyph 31 is the "?" drawn for bytes beyond the font.
    EXPECT_EQ(font->widths['?' - 32], font->widths[100]);
}

// Every file is there at its size; the palette shows the picker's colour model; the mouse
// pointer's colour lies within its mask.
TEST_F(GuiData, PicturesShowWhatTheirReadersExpect)
{
    for (const char* name : {"Skin.txt", "gui_skin.tga", "Font.tga", "FontWidth.ini", "Pallete.jpg", "Pointer.tga",
                             "ColorArrow.tga", "Cur.BMP", "Cur_alpha.BMP"}) {
        EXPECT_TRUE(fs::is_regular_file(Gui(name))) << name;
    }
    const struct {
        const char* name;
        int width, height;
    } sizes[] = {{"gui_skin.tga", 512, 512}, {"Font.tga", 512, 256}, {"Pallete.jpg", 256, 256}, {"Pointer.tga", 16, 16},
                 {"ColorArrow.tga", 16, 16}, {"Cur.BMP", 32, 32},    {"Cur_alpha.BMP", 32, 32}};
    for (const auto& s : sizes) {
        const Picture picture = Decode(Gui(s.name));
        EXPECT_EQ(picture.width, s.width) << s.name;
        EXPECT_EQ(picture.height, s.height) << s.name;
    }

    const Picture palette = Decode(Gui("Pallete.jpg"));
    ASSERT_EQ(palette.width, kGuiPaletteSize);
    for (int y = 8; y < kGuiPaletteSize; y += 40) {
        for (int x = 8; x < kGuiPaletteSize; x += 40) {
            const TGuiColour c = GuiPaletteAt((float(x) + 0.5f) / 256.0f, (float(y) + 0.5f) / 256.0f);
            const uint32_t p = palette.At(x, y);
            EXPECT_NEAR(Channel(p, 16), c.red * 255.0f, 10.0f) << x << "," << y;
            EXPECT_NEAR(Channel(p, 8), c.green * 255.0f, 10.0f) << x << "," << y;
            EXPECT_NEAR(Channel(p, 0), c.blue * 255.0f, 10.0f) << x << "," << y;
        }
    }

    const Picture colour = Decode(Gui("Cur.BMP"));
    const Picture mask = Decode(Gui("Cur_alpha.BMP"));
    ASSERT_EQ(colour.width, mask.width);
    ASSERT_EQ(colour.height, mask.height);
    int covered = 0;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            // The colour is added after the mask darkened the screen: beyond the mask it would
            // brighten the scene round the arrow.
            for (int shift : {0, 8, 16}) {
                EXPECT_LE(Channel(colour.At(x, y), shift), Channel(mask.At(x, y), shift) + 1) << x << "," << y;
            }
            covered += Channel(mask.At(x, y), 8) > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(covered, 60);
    // The editors put the pointer's position 0.005 of the screen (5 of 32 pixels) in from the
    // picture's left edge, at its top: the arrow's tip.
    EXPECT_GT(Channel(mask.At(5, 1), 8), 128);
    EXPECT_EQ(Channel(mask.At(1, 1), 8), 0);
}

}  // namespace
