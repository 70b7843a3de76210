/*
 * Checks the video device facade over a fake adapter: which display modes Initialize collects and
 * in what order, the defaults and log it leaves, the error box shown when it fails, how video.ini
 * is read, written and partly rejected, how modes are selected and stepped through, and the gamma
 * ramp for a brightness. Each test installs an adapter source before Initialize, and settings are
 * read or written only after it has succeeded, against the modes it collected. Files land in a
 * temporary working directory and message boxes go to headless UI services.
 */
#include <gtest/gtest.h>

#include <memory>

#include "FakeAdapterSource.h"
#include "TempWorkingDirectory.h"
#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "app/VideoErrors.h"
#include "platform/UiServices.h"

namespace {

// Sizes that are all 4:3 or 5:4 and at least 640x480, so every one survives the filter.
std::vector<std::pair<int, int>> StandardSizes() { return {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}}; }

class VideoSettingsTest : public testing::Test {
protected:
    // Headless UI services record message boxes, which the failure test inspects instead of
    // showing them.
    void SetUp() override { platform::SetUiServices(&ui); }
    void TearDown() override { platform::SetUiServices(nullptr); }

    // Initialises a device facade over one adapter with the given modes.
    void InitializeWith(std::vector<gpu::DisplayMode> modes)
    {
        std::vector<gpu::AdapterInfo> adapters{FakeAdapterSource::MakeAdapter(std::move(modes))};
        video.SetAdapterSource(std::make_unique<FakeAdapterSource>(adapters));
        ASSERT_EQ(video.Initialize(), 0);
    }

    // Copies the modeCount entries collected for adapter 0.
    std::vector<VideoMode> Modes() const
    {
        const AdapterRecord& a = video.Adapter(0);
        return std::vector<VideoMode>(a.modes, a.modes + a.modeCount);
    }

    TempWorkingDirectory folder;
    platform::HeadlessUiServices ui;
    CVideoDevice video;
};

// Of ten modes four remain: the wide ones, the one below 640x480 and the A8R8G8B8 one go, 800x600
// at 75 Hz merges with 60 Hz, sizes ascend, and at each size 16-bit R5G6B5 comes before 32-bit
// X8R8G8B8.
TEST_F(VideoSettingsTest, ModesAreFilteredToFourThreeAndFiveFourWithSixteenBitFirst)
{
    InitializeWith({{1920, 1200, D3DFMT_X8R8G8B8, 60},
                    {1280, 800, D3DFMT_X8R8G8B8, 60},
                    {800, 600, D3DFMT_X8R8G8B8, 60},
                    {800, 600, D3DFMT_X8R8G8B8, 75},  // same mode at another refresh rate
                    {640, 480, D3DFMT_X8R8G8B8, 60},
                    {640, 480, D3DFMT_R5G6B5, 60},
                    {512, 384, D3DFMT_X8R8G8B8, 60},    // too small
                    {1280, 1024, D3DFMT_R5G6B5, 60},    // 5:4
                    {1600, 900, D3DFMT_R5G6B5, 60},     // 16:9
                    {800, 600, D3DFMT_A8R8G8B8, 60}});  // not a display format we list
    std::vector<VideoMode> expected = {{640, 480, D3DFMT_R5G6B5},
                                       {640, 480, D3DFMT_X8R8G8B8},
                                       {800, 600, D3DFMT_X8R8G8B8},
                                       {1280, 1024, D3DFMT_R5G6B5}};
    EXPECT_EQ(Modes(), expected);
}

// With only wide modes and 640x480 offered, 640x480 is the one mode left, which is still enough to
// initialise.
TEST_F(VideoSettingsTest, WideOnlyMonitorKeepsOnlySixFortyByFourEighty)
{
    InitializeWith({{1920, 1200, D3DFMT_X8R8G8B8, 60},
                    {1680, 1050, D3DFMT_X8R8G8B8, 60},
                    {1440, 900, D3DFMT_X8R8G8B8, 60},
                    {640, 480, D3DFMT_X8R8G8B8, 60}});
    std::vector<VideoMode> expected = {{640, 480, D3DFMT_X8R8G8B8}};
    EXPECT_EQ(Modes(), expected);
}

// 200 widths from 640 in steps of 4, each with an exact 4:3 height, so every mode passes the
// filter and only the cap limits the count.
TEST_F(VideoSettingsTest, AtMostNinetyNineModesAreCollected)
{
    std::vector<gpu::DisplayMode> modes;
    for (int w = 640; w < 640 + 4 * 200; w += 4) {
        modes.push_back({w, w * 3 / 4, D3DFMT_X8R8G8B8, 60});
    }
    InitializeWith(modes);
    EXPECT_EQ(video.Adapter(0).modeCount, kMaxCollectedModes);
}

// Initialize picks the first collected mode, 640x480 at 16 bits, full screen and brightness 100,
// and falls back to D24X8 for depth; the log is compared byte for byte between Open and Close.
TEST_F(VideoSettingsTest, InitializeSetsDefaultsAndLogs)
{
    CLog& log = g_Log;
    log.Open("Log.txt");
    InitializeWith(FakeAdapterSource::BothDepths(StandardSizes()));
    log.Close();
    const VideoSettings& s = video.Settings();
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_EQ(s.displayFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(s.bitCount, 16);
    EXPECT_EQ(s.windowed, 0);
    EXPECT_EQ(s.brightness, 100);
    EXPECT_EQ(s.depthFormat, D3DFMT_D24X8);  // no D32 on this adapter
    EXPECT_EQ(folder.Read("Log.txt"),
              "Log started\n\n\xD1reate D3D complete\nEnumerate Device List complete\nLog finished\n");
}

// opens=false makes the adapter source fail to open, giving kErrorNoDirect3D; an adapter offering
// only 16:9 has no usable mode, giving kErrorNoCompatibleDevices. Either way exactly one box
// titled "Error!" shows that code's message and no Direct3D is kept.
TEST_F(VideoSettingsTest, FailuresShowTheirErrorBoxes)
{
    struct Case {
        bool opens;
        std::vector<gpu::DisplayMode> modes;
        HRESULT expected;
    };
    const Case cases[] = {
        {false, {{800, 600, D3DFMT_X8R8G8B8, 60}}, kErrorNoDirect3D},
        {true, {{1920, 1080, D3DFMT_X8R8G8B8, 60}}, kErrorNoCompatibleDevices},
    };
    for (const Case& c : cases) {
        CVideoDevice device;
        // Messages are cleared per case so each case counts only its own box.
        ui.ClearMessages();
        std::vector<gpu::AdapterInfo> adapters{FakeAdapterSource::MakeAdapter(c.modes)};
        device.SetAdapterSource(std::make_unique<FakeAdapterSource>(adapters, c.opens));
        EXPECT_EQ(device.Initialize(), c.expected);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].title, "Error!");
        EXPECT_EQ(ui.Messages()[0].text, VideoErrorMessage(c.expected));
        EXPECT_FALSE(device.HasDirect3D());
    }
}

// With no video.ini, ReadSettings writes one straight away, and its values, 800x600 at 32 bits
// full screen, are not the ones Initialize chose; FullScreen=1 is the inverse of windowed = 0.
TEST_F(VideoSettingsTest, MissingFileGivesDefaultsAndWritesThemAtOnce)
{
    InitializeWith(FakeAdapterSource::BothDepths(StandardSizes()));
    video.ReadSettings();
    EXPECT_EQ(folder.Read("video.ini"),
              "FullScreen=1\nWidth=800\nHeigth=600\nBitCount=32\nZBuffer_Depth=24\nMultiSampleType=0\n"
              "Brightness=100\n");
}

// CRLF line ends are accepted; FullScreen=0 means windowed, BitCount 16 picks R5G6B5,
// ZBuffer_Depth 16 picks D16, and Brightness=0x7F reads as 127.
TEST_F(VideoSettingsTest, ReadsEveryLineAgainstItsOwnKey)
{
    InitializeWith(FakeAdapterSource::BothDepths(StandardSizes()));
    folder.Write("video.ini",
                 "FullScreen=0\r\nWidth=1024\r\nHeigth=768\r\nBitCount=16\r\nZBuffer_Depth=16\r\n"
                 "MultiSampleType=4\r\nBrightness=0x7F\r\n");
    video.ReadSettings();
    const VideoSettings& s = video.Settings();
    EXPECT_EQ(s.windowed, 1);
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.height, 768);
    EXPECT_EQ(s.bitCount, 16);
    EXPECT_EQ(s.displayFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(s.depthFormat, D3DFMT_D16);
    EXPECT_EQ(s.multisampleType, 4);
    EXPECT_EQ(s.brightness, 127);  // the brightness key reads hexadecimal too
}

TEST_F(VideoSettingsTest, UnusableValuesKeepTheCurrentSettings)
{
    struct Case {
        const char* file;
        int windowed;
        int width;
        D3DFORMAT depth;
        int multisample;
    };
    // Starting point after Initialize: full screen, 640x480x16, D24X8, multisample 0.
    const Case cases[] = {
        {"FullScreen=7\nWidth=800\nHeigth=600\nBitCount=32\n", 0, 800, D3DFMT_D24X8, 0},
        {"FullScreen=0\nWidth=1000\nHeigth=600\nBitCount=32\n", 1, 640, D3DFMT_D24X8, 0},
        {"FullScreen=1\nWidth=800\nHeigth=600\nBitCount=24\nZBuffer_Depth=32\nMultiSampleType=3\n", 0, 640,
         D3DFMT_D24X8, 0},
        {"Fullscreen=0\nWidth=800\nHeight=600\nBitCount=32\nZBuffer_Depth=24\n", 0, 640, D3DFMT_D24X8, 0},
        {"FullScreen=1\nWidth=800\nHeigth=600\nBitCount=32\nZBuffer_Depth=17\nMultiSampleType=1\n", 0, 800,
         D3DFMT_D24X8, 0},
    };
    // Each case uses a fresh device, so each starts from the same defaults. Keys are judged one by
    // one: FullScreen=7 is ignored while 800x600 is taken; width 1000 is no mode, so 640 stays
    // while windowed is taken; BitCount 24, depth 32 and multisample 3 are refused; keys spelled
    // Fullscreen or Height are not read; depth 17 and multisample 1 are refused while 800x600 is
    // taken.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CVideoDevice device;
        std::vector<gpu::AdapterInfo> adapters{
            FakeAdapterSource::MakeAdapter(FakeAdapterSource::BothDepths(StandardSizes()))};
        device.SetAdapterSource(std::make_unique<FakeAdapterSource>(adapters));
        ASSERT_EQ(device.Initialize(), 0);
        folder.Write("video.ini", c.file);
        device.ReadSettings();
        EXPECT_EQ(device.Settings().windowed, c.windowed);
        EXPECT_EQ(device.Settings().width, c.width);
        EXPECT_EQ(device.Settings().depthFormat, c.depth);
        EXPECT_EQ(device.Settings().multisampleType, c.multisample);
    }
}

// SelectMode sets size, depth and multisample; windowed, brightness and depth format are set
// directly on the settings before writing.
TEST_F(VideoSettingsTest, WriteThenReadRoundTrips)
{
    InitializeWith(FakeAdapterSource::BothDepths(StandardSizes()));
    video.SelectMode(1280, 1024, 32, 4);
    video.Settings().windowed = 1;
    video.Settings().brightness = 130;
    video.Settings().depthFormat = D3DFMT_D16;
    video.WriteSettings();
    EXPECT_EQ(folder.Read("video.ini"),
              "FullScreen=0\nWidth=1280\nHeigth=1024\nBitCount=32\nZBuffer_Depth=16\nMultiSampleType=4\n"
              "Brightness=130\n");

    // A fresh device over the same adapter reads the file back; BitCount=32 turns into X8R8G8B8.
    CVideoDevice again;
    std::vector<gpu::AdapterInfo> adapters{
        FakeAdapterSource::MakeAdapter(FakeAdapterSource::BothDepths(StandardSizes()))};
    again.SetAdapterSource(std::make_unique<FakeAdapterSource>(adapters));
    ASSERT_EQ(again.Initialize(), 0);
    again.ReadSettings();
    EXPECT_EQ(again.Settings().width, 1280);
    EXPECT_EQ(again.Settings().displayFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(again.Settings().windowed, 1);
    EXPECT_EQ(again.Settings().brightness, 130);
    EXPECT_EQ(again.Settings().multisampleType, 4);
    EXPECT_EQ(again.Settings().depthFormat, D3DFMT_D16);
}

// The mode and the multisample type are judged separately: 1024x768x32 is taken but multisample 3
// becomes 0, and the unknown 1920x1080 leaves the size while multisample 4 is taken.
TEST_F(VideoSettingsTest, SelectModeChangesOnlyWhatTheAdapterOffers)
{
    InitializeWith(FakeAdapterSource::BothDepths(StandardSizes()));
    video.SelectMode(1024, 768, 32, 3);  // multisample 3 unsupported
    EXPECT_EQ(video.Settings().width, 1024);
    EXPECT_EQ(video.Settings().displayFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(video.Settings().multisampleType, 0);
    video.SelectMode(1920, 1080, 32, 4);  // no such mode
    EXPECT_EQ(video.Settings().width, 1024);
    EXPECT_EQ(video.Settings().multisampleType, 4);
}

// Next from the last mode wraps to the first and Previous from the first wraps to the last; a mode
// not in the list steps to the first going forward and to the last going back.
TEST_F(VideoSettingsTest, NextAndPreviousModeWrapAround)
{
    InitializeWith(FakeAdapterSource::BothDepths({{640, 480}, {800, 600}}));
    // Mode order: 640x480x16, 640x480x32, 800x600x16, 800x600x32.
    ModeChoice mode{800, 600, D3DFMT_X8R8G8B8, 32};
    video.NextMode(mode);
    EXPECT_EQ(mode.width, 640);
    EXPECT_EQ(mode.bitCount, 16);
    video.PreviousMode(mode);
    EXPECT_EQ(mode.width, 800);
    EXPECT_EQ(mode.bitCount, 32);
    video.PreviousMode(mode);
    EXPECT_EQ(mode.width, 800);
    EXPECT_EQ(mode.bitCount, 16);

    ModeChoice unknown{123, 45, D3DFMT_X8R8G8B8, 32};
    video.NextMode(unknown);
    EXPECT_EQ(unknown.width, 640);
    EXPECT_EQ(unknown.bitCount, 16);
    ModeChoice unknownBack{123, 45, D3DFMT_X8R8G8B8, 32};
    video.PreviousMode(unknownBack);
    EXPECT_EQ(unknownBack.width, 800);
    EXPECT_EQ(unknownBack.bitCount, 32);
}

// At brightness 100 entry i is i × 256; at 0 it is 56 × i (255 gives 14280); above 100 it is 65355
// − k × (255 − i), so brightness 101 with k = 254 gives 585 at 0 and 839 at 1. Red, green and blue
// all get the same value.
TEST(BrightnessRamp, MatchesTheRampFormulas)
{
    struct Case {
        int brightness;
        int index;
        uint16_t expected;
    };
    const Case cases[] = {
        {100, 0, 0},
        {100, 1, 256},
        {100, 255, 65280},  // identity
        {0, 255, 14280},
        {0, 1, 56},  // dark
        {101, 0, 585},
        {101, 255, 65355},
        {101, 1, 839},                          // k = 254
        {200, 0, uint16_t(65355 - 255 * 106)},  // k = 106
        {300, 0, uint16_t(65355 + 255 * 44)},   // k = -44: wraps to 16 bits
    };
    for (const Case& c : cases) {
        gpu::GammaRamp ramp = CVideoDevice::BrightnessRamp(c.brightness);
        EXPECT_EQ(ramp.red[size_t(c.index)], c.expected) << "brightness " << c.brightness << " entry " << c.index;
        EXPECT_EQ(ramp.green[size_t(c.index)], c.expected);
        EXPECT_EQ(ramp.blue[size_t(c.index)], c.expected);
    }
}

}  // namespace
