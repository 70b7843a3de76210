// The saver's overlays drawn for real off-screen: every glyph picture is one flat colour of its
// own, so the colour under each slot of the clock or the counter tells which glyph was drawn
// there. The loading screen's pictures are flat colours too, the corners with different alpha.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FakeAdapterSource.h"
#include "TempWorkingDirectory.h"
#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "app/EditorRenderStates.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "platform/UiServices.h"
#include "platform/Window.h"
#include "platform/gpu/Device.h"
#include "saver/CSaverOverlay.h"
#include "saver/SaverSettings.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// The viewport size, which is also the only display mode the fake adapter offers, so viewport
// fractions map onto 800 by 600 pixels.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// The colour every frame is cleared to; empty slots and the space around the clock are compared
// against it exactly, not with a tolerance.
constexpr uint32_t kBlack = 0xFF000000;
// Marks a slot in a ClockCase where no glyph may be drawn, so the slot must read back as kBlack.
constexpr int kEmpty = -1;

// Colours far enough apart that block compression and JPEG never make one look like another.
constexpr uint32_t kGlyphColours[kGlyphCount] = {
    0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF, 0xFF800000, 0xFF008000,
    0xFF000080, 0xFF808000, 0xFF800080, 0xFF008080, 0xFFFF8000, 0xFF80FF00, 0xFF0080FF,
};

// Compares only the low three bytes (blue, green, red) and ignores alpha; each channel may differ
// by up to the tolerance. For example 0xFFFF0000 against 0xFFE81010 differs by 23, 16 and 16, so
// it passes.
bool SameColour(uint32_t a, uint32_t b, int tolerance = 24)
{
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}

// Eight upper-case hex digits for failure messages; 0xFF00FF00 gives "FF00FF00", and the 16-byte
// buffer holds the eight digits and the terminator.
std::string Hex(uint32_t colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", colour);
    return text;
}

// Drops every fourth byte, turning RGBA into RGB for the JPEG writer; the i + 3 bound also drops
// any trailing bytes that do not make a whole pixel.
std::vector<unsigned char> Rgb(const std::vector<unsigned char>& rgba)
{
    std::vector<unsigned char> rgb;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    }
    return rgb;
}

// A flat 16 x 16 picture in the format the name's extension says (jpg or tga).
void WriteFlatPicture(const std::string& path, uint32_t argb)
{
    // The writer cannot create folders, so the parent folder, such as Data/Digits, is made first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<unsigned char> rgba;
    for (int i = 0; i < 16 * 16; ++i) {
        // ARGB is split into the byte order R, G, B, A that the writer expects; 0x80FFFFFF becomes
        // FF FF FF 80.
        rgba.insert(rgba.end(), {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)});
    }
    // The extension check is case-sensitive and only ".jpg" and ".JPG" count as JPEG. JPEG gets
    // three channels at quality 100 and loses alpha, while every other name is written as TGA with
    // alpha kept, which the loading-screen corners need.
    const bool jpeg = path.ends_with(".JPG") || path.ends_with(".jpg");
    const int written = jpeg ? stbi_write_jpg(path.c_str(), 16, 16, 3, Rgb(rgba).data(), 100)
                             : stbi_write_tga(path.c_str(), 16, 16, 4, rgba.data());
    // The writers return 0 on failure; the ASSERT ends only this helper, not the calling test.
    ASSERT_NE(written, 0) << path;
}

class OverlayDrawTest : public testing::Test {
protected:
    // Runs once for the whole suite, so every test shares one hidden window and one device. UI
    // services are installed before the window is created, and the fake adapter before Initialize.
    // The windowed flag is set before CreateDevice, and the texture and buffer managers are bound
    // only once the device exists.
    static void SetUpTestSuite()
    {
        platform::SetUiServices(&ui_);
        platform::WindowOptions options;
        options.title = "overlay test";
        options.width = kWidth;
        options.height = kHeight;
        options.visible = false;
        std::string error;
        window_ = platform::Window::Create(options, &error);
        ASSERT_NE(window_, nullptr) << error;
        g_VideoDevice.SetAdapterSource(std::make_unique<FakeAdapterSource>(std::vector<gpu::AdapterInfo>{
            FakeAdapterSource::MakeAdapter(FakeAdapterSource::BothDepths({{kWidth, kHeight}}))}));
        ASSERT_EQ(g_VideoDevice.Initialize(), 0);
        g_VideoDevice.Settings().windowed = 1;
        ASSERT_EQ(g_VideoDevice.CreateDevice(window_.get()), 0);
        g_TextureManager.SetDevice(g_VideoDevice.Settings().displayFormat, window_.get());
        g_BufferManager.Init(window_.get());
    }

    // Releases in reverse order: textures and buffers before the device that owns them, then the
    // window, then the UI services.
    static void TearDownTestSuite()
    {
        g_TextureManager.FreeAll();
        g_BufferManager.ReleaseAll();
        g_VideoDevice.Release();
        window_.reset();
        platform::SetUiServices(nullptr);
    }

    // Each test gets a new temporary working directory holding one flat picture per glyph under
    // the name GlyphFileName gives it. The log is opened inside that directory so LogText can read
    // it back.
    void SetUp() override
    {
        ASSERT_TRUE(g_VideoDevice.HasDevice());
        folder_ = std::make_unique<TempWorkingDirectory>();
        for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
            WriteFlatPicture(std::string("Data/Digits/") + GlyphFileName(glyph), kGlyphColours[glyph]);
        }
        g_Log.SetEnabled(true);
        g_Log.Open("Log.txt");
        SetEditorRenderStates(g_VideoDevice, 0.70685834f, 0.57595867f);
    }

    // The log is closed before its folder is deleted, and textures are freed so the next test
    // loads glyphs from its own freshly written pictures.
    void TearDown() override
    {
        g_Log.Close();
        g_TextureManager.FreeAll();
        folder_.reset();
    }

    // The overlay at a fixed local time over a black frame, read back.
    gpu::Image DrawOverlayAt(int hours, int minutes, int seconds, const SaverSettings& settings, int fps)
    {
        // The lambda captures the time by value; only hour, minute and second are set, and every
        // other field of the tm stays zero.
        overlay_.SetLocalTimeSource([=] {
            std::tm time{};
            time.tm_hour = hours;
            time.tm_min = minutes;
            time.tm_sec = seconds;
            return time;
        });
        // The loading screen is shown before the glyphs are loaded, and both happen before the
        // frame is cleared, so the drawn frame starts from plain black.
        overlay_.ShowLoadingScreen();
        overlay_.LoadGlyphs();
        // Anything the overlay does not draw therefore reads back as kBlack.
        g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f);
        g_VideoDevice.BeginScene();
        overlay_.DrawOverlay(settings, fps);
        g_VideoDevice.EndScene();
        gpu::Image image;
        // EXPECT rather than ASSERT, so a failed read is recorded and the image is still returned.
        EXPECT_TRUE(g_VideoDevice.Device()->ReadBackBuffer(image));
        return image;
    }

    // The colour in the middle of a box given in units of the viewport.
    static uint32_t ColourAt(const gpu::Image& image, float x, float y, float width, float height)
    {
        // Samples the box's centre, with fractions truncated to pixels: x 0.7 and width 0.037 give
        // (0.7 + 0.0185) * 800 = 574.8, so pixel 574. With a width or height of 0 it samples the
        // given point itself.
        return image.At(int((x + width / 2) * float(image.width)), int((y + height / 2) * float(image.height)));
    }

    // Closing the log first makes all its lines reach the file before it is read; TearDown's later
    // Close runs on the already closed log.
    std::string LogText()
    {
        g_Log.Close();
        std::ifstream file(folder_->Path() + "/Log.txt");
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The window and UI services are static and shared by the suite; the folder and the overlay
    // are fresh for each test.
    static std::unique_ptr<platform::Window> window_;
    static platform::HeadlessUiServices ui_;
    std::unique_ptr<TempWorkingDirectory> folder_;
    CSaverOverlay overlay_;
};

std::unique_ptr<platform::Window> OverlayDrawTest::window_;
platform::HeadlessUiServices OverlayDrawTest::ui_;

struct ClockCase {
    const char* name;
    int hours, minutes, seconds;
    bool clock24h;
    float left;              // where slot 0 starts
    std::vector<int> slots;  // the glyph expected in each slot, kEmpty for none
};

// Makes googletest print a parameter as its case name instead of its raw bytes.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class OverlayClockDrawTest : public OverlayDrawTest, public testing::WithParamInterface<ClockCase> {};

TEST_P(OverlayClockDrawTest, EachSlotShowsItsGlyph)
{
    const ClockCase& c = GetParam();
    SaverSettings settings;
    settings.showTime = true;
    settings.showFps = false;
    settings.clock24h = c.clock24h;
    const gpu::Image image = DrawOverlayAt(c.hours, c.minutes, c.seconds, settings, 0);
    const OverlayLayout& layout = overlay_.Layout();
    // The clock's row top is checked first, since every sample below is placed from it.
    EXPECT_FLOAT_EQ(layout.clockTop, 0.92f);
    for (size_t slot = 0; slot < c.slots.size(); ++slot) {
        // Slots sit side by side, each glyphWidth wide, starting at the case's left edge.
        const float x = c.left + float(slot) * layout.glyphWidth;
        const uint32_t expected = c.slots[slot] == kEmpty ? kBlack : kGlyphColours[c.slots[slot]];
        const uint32_t actual = ColourAt(image, x, layout.clockTop, layout.glyphWidth, layout.glyphHeight);
        EXPECT_TRUE(SameColour(actual, expected))
            << "slot " << slot << ": " << Hex(actual) << " instead of " << Hex(expected);
    }
    // Nothing before the first slot, after the last one, or anywhere above the clock's row.
    const float right = c.left + float(c.slots.size()) * layout.glyphWidth;
    // A point 0.02 left of the first slot, on the row's middle height.
    EXPECT_EQ(ColourAt(image, c.left - 0.02f, layout.clockTop, 0.0f, layout.glyphHeight), kBlack);
    // A point 0.005 past the right edge of the last slot.
    EXPECT_EQ(ColourAt(image, right + 0.005f, layout.clockTop, 0.0f, layout.glyphHeight), kBlack);
    // A point 0.02 above the row, halfway across the first slot.
    EXPECT_EQ(ColourAt(image, c.left, layout.clockTop - 0.02f, layout.glyphWidth, 0.0f), kBlack);
    // Checks that the log reports that the glyph textures finished loading.
    EXPECT_NE(LogText().find("Load Digit textures complete\n"), std::string::npos);
}

// The twelve-hour clock has ten slots against the 24-hour clock's eight, and it starts at 0.7 -
// 0.074 = 0.626.
constexpr float kTwelveHourLeft = 0.7f - 2 * 0.037f;

// 23:59:59 in 24-hour mode reads 23:59:59. At 0:05:09 the twelve-hour clock shows 12 and AM, and
// at 13:07 it shows 1 and PM. A single-digit hour leaves slot 0 empty instead of drawing a leading
// zero.
INSTANTIATE_TEST_SUITE_P(
    Clocks, OverlayClockDrawTest,
    testing::Values(
        ClockCase{
            "TwentyFourHoursBeforeMidnight", 23, 59, 59, true, 0.7f, {2, 3, kGlyphColon, 5, 9, kGlyphColon, 5, 9}},
        ClockCase{"TwelveHoursAfterMidnight",
                  0,
                  5,
                  9,
                  false,
                  kTwelveHourLeft,
                  {1, 2, kGlyphColon, 0, 5, kGlyphColon, 0, 9, kGlyphA, kGlyphM}},
        ClockCase{"TwelveHoursMorningEmptyFirstSlot",
                  9,
                  30,
                  0,
                  false,
                  kTwelveHourLeft,
                  {kEmpty, 9, kGlyphColon, 3, 0, kGlyphColon, 0, 0, kGlyphA, kGlyphM}},
        ClockCase{"TwelveHoursAfternoon",
                  13,
                  7,
                  0,
                  false,
                  kTwelveHourLeft,
                  {kEmpty, 1, kGlyphColon, 0, 7, kGlyphColon, 0, 0, kGlyphP, kGlyphM}}),
    [](const testing::TestParamInfo<ClockCase>& clock) { return std::string(clock.param.name); });

// A counter of 0 draws a single glyph 0 at (0.01, 0.01) and nothing in the next slot.
TEST_F(OverlayDrawTest, CounterOfZeroIsOneGlyphAtTheTopLeft)
{
    SaverSettings settings;
    settings.showTime = false;
    settings.showFps = true;
    const gpu::Image image = DrawOverlayAt(12, 0, 0, settings, 0);
    const OverlayLayout& layout = overlay_.Layout();
    const uint32_t zero = ColourAt(image, 0.01f, 0.01f, layout.glyphWidth, layout.glyphHeight);
    EXPECT_TRUE(SameColour(zero, kGlyphColours[0])) << Hex(zero);
    EXPECT_EQ(ColourAt(image, 0.01f + layout.glyphWidth, 0.01f, layout.glyphWidth, layout.glyphHeight), kBlack);
    // The clock is off.
    EXPECT_EQ(ColourAt(image, 0.7f, 0.92f, layout.glyphWidth, layout.glyphHeight), kBlack);
}

// A counter of 47 draws glyph 4 then glyph 7. At 07:00:00 the 24-hour clock's second slot shows
// glyph 7.
TEST_F(OverlayDrawTest, CounterAndTwentyFourHourClockTogether)
{
    SaverSettings settings;
    settings.showTime = true;
    settings.showFps = true;
    settings.clock24h = true;
    const gpu::Image image = DrawOverlayAt(7, 0, 0, settings, 47);
    const OverlayLayout& layout = overlay_.Layout();
    EXPECT_TRUE(SameColour(ColourAt(image, 0.01f, 0.01f, layout.glyphWidth, layout.glyphHeight), kGlyphColours[4]));
    EXPECT_TRUE(SameColour(ColourAt(image, 0.01f + layout.glyphWidth, 0.01f, layout.glyphWidth, layout.glyphHeight),
                           kGlyphColours[7]));
    EXPECT_TRUE(SameColour(ColourAt(image, 0.7f + layout.glyphWidth, 0.92f, layout.glyphWidth, layout.glyphHeight),
                           kGlyphColours[7]));
}

TEST_F(OverlayDrawTest, LoadingScreenFillsBothBuffersWithTheLoaderFramedByItsCorners)
{
    constexpr uint32_t kLoader = 0xFF2060C0;
    // The loader is written as JPEG and the corners as TGA, because only TGA keeps the corners'
    // different alpha values.
    WriteFlatPicture("Data/Notification/Loader.jpg", kLoader);
    WriteFlatPicture("Data/Notification/loader_lu.tga", 0xFFFF0000);  // opaque
    WriteFlatPicture("Data/Notification/loader_ld.tga", 0x80FFFFFF);  // half see-through
    WriteFlatPicture("Data/Notification/loader_ru.tga", 0x00FFFF00);  // invisible
    WriteFlatPicture("Data/Notification/loader_rd.tga", 0xFF00FF00);  // opaque

    g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f);
    // The change in the swap count shows ShowLoadingScreen presents twice, so both the back buffer
    // and the window are checked below.
    const int swapsBefore = g_VideoDevice.Device()->SwapCount();
    overlay_.ShowLoadingScreen();
    EXPECT_EQ(g_VideoDevice.Device()->SwapCount() - swapsBefore, 2);

    gpu::Image backBuffer, window;
    ASSERT_TRUE(g_VideoDevice.Device()->ReadBackBuffer(backBuffer));
    ASSERT_TRUE(g_VideoDevice.Device()->ReadWindow(window));
    // Half-transparent white over the loader averages each channel: (0x20 + 0xFF) / 2 = 0x8F, 0xAF
    // and 0xDF, giving 0xFF8FAFDF. The 0x80 alpha is 128/255 rather than exactly half, which
    // SameColour's tolerance absorbs.
    const uint32_t halfWhiteOverLoader =
        0xFF000000 | (((0x20 + 0xFF) / 2) << 16) | (((0x60 + 0xFF) / 2) << 8) | ((0xC0 + 0xFF) / 2);
    struct Expected {
        float x, y;
        uint32_t colour;
    };
    // The corner samples sit at an eighth of the width and a sixth of the height from each edge;
    // the extra points check the loader around the top-left corner.
    const Expected expected[] = {
        {0.5f, 0.5f, kLoader},          // between the corners
        {0.125f, 0.1667f, 0xFFFF0000},  // top left
        {0.125f, 0.8333f, halfWhiteOverLoader},
        {0.875f, 0.1667f, kLoader},  // top right lets the loader through
        {0.875f, 0.8333f, 0xFF00FF00},
        {0.3f, 0.1667f, kLoader},  // right of the top-left corner
        {0.125f, 0.5f, kLoader},   // below it
    };
    for (const gpu::Image* image : {&backBuffer, &window}) {
        for (const Expected& e : expected) {
            // For example 0.125 * 800 = 100 and 0.1667 * 600 = 100.02, which truncates to 100.
            const uint32_t actual = image->At(int(e.x * float(image->width)), int(e.y * float(image->height)));
            EXPECT_TRUE(SameColour(actual, e.colour))
                << (image == &window ? "window" : "back buffer") << " at (" << e.x << ", " << e.y
                << "): " << Hex(actual) << " instead of " << Hex(e.colour);
        }
    }
    // The three loading-screen log lines must appear together and in this order, followed by a
    // blank line.
    EXPECT_NE(LogText().find("Load Loading Texture complete.\nDraw Loading Screen complete.\n"
                             "Unload Loading Data complete.\n\n"),
              std::string::npos);
}

}  // namespace
