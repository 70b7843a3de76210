// The FLTK dialog on a real (virtual) X display: xdotool clicks a check box and a radio button,
// then OK or Cancel, and the registry store must show exactly that. The dialog runs in a child
// copy of this test program started under xvfb-run.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "SaverTestSupport.h"
#include "platform/dialogs/ScriptedDialog.h"
#include "saver/ConfigDialog.h"
#include "saver/RegistryStore.h"

using namespace config_ids;

namespace {

std::optional<std::string> SourceFile(const std::string& name)
{
    std::string path = std::string(MORVEL_SOURCE_DIR) + "/" + name;
    for (char& c : path) {
        c = c == '\\' ? '/' : c;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs only as the child of FltkDialogUnderXvfb.
TEST(SaverDialogFltkChild, DISABLED_Show)
{
    CSaverConfig config;
    config.ReadSettingsFiles(SourceFile);
    DialogAdapter adapter;
    adapter.modes = {{800, 600, 32}, {1024, 768, 32}};
    adapter.multisample[0] = true;
    CRegistryStore store;
    platform::dialogs::RecordingWebOpener web;
    auto toolkit = platform::dialogs::MakeFltkToolkit();
    CConfigDialog dialog(config, adapter, {*toolkit, web, store});
    const int result = dialog.Show();
    const char* expected = std::getenv("SAVER_SMOKE_EXPECT");
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(result, std::atoi(expected));
}

bool HaveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Clicks at the centre-left of a control, in the dialog's client pixels.
std::string ClickCommand(int x, int y)
{
    return "xdotool mousemove --sync --window \"$win\" " + std::to_string(x) + " " + std::to_string(y) +
           " click 1; sleep 0.3; ";
}

// Starts the dialog in a child under a virtual display, runs `actions` (shell, with $win the
// dialog's window) and waits for the child, which expects Show() to return `expectedResult`.
int RunDialogScript(const std::string& actions, int expectedResult)
{
    std::string script =
        "set -e; \"$SELF\" --gtest_also_run_disabled_tests --gtest_filter=SaverDialogFltkChild.DISABLED_Show "
        ">\"$LOG\" 2>&1 & child=$!; "
        "win=$(timeout 60 xdotool search --sync --onlyvisible --name 'Morvel Scenic Settings' | head -n 1); "
        "sleep 0.5; " +
        actions + "wait $child";
    setenv("SELF", "/proc/self/exe", 1);
    char self[4096] = {};
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        setenv("SELF", self, 1);
    }
    setenv("SAVER_SMOKE_EXPECT", std::to_string(expectedResult).c_str(), 1);
    // Named after the test: the dialog tests run side by side in a parallel test run.
    const std::string base = std::string(::testing::TempDir()) + "saver-dialog-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string log = base + ".log";
    setenv("LOG", log.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    const std::string scriptFile = base + ".sh";
    std::ofstream(scriptFile) << script << "\n";
    // A server number of its own to start from: parallel runs would race for the same free one.
    const std::string command =
        "timeout 120 xvfb-run -a -n $((100 + $$ % 800)) -s '-screen 0 1024x768x24' sh '" + scriptFile + "'";
    int status = std::system(command.c_str());
    if (status != 0) {
        std::ifstream file(log);
        std::ostringstream text;
        text << file.rdbuf();
        ADD_FAILURE() << "dialog run failed (" << status << "):\n" << text.str();
    }
    return status;
}

int RunDialog(bool pressOk)
{
    const platform::dialogs::DialogForm layout = ConfigDialogLayout(SaverVariant::Scenic);
    auto centre = [&layout](int id, int dx) {
        for (const auto& c : layout.controls) {
            if (c.id == id) {
                return std::make_pair(c.x + dx, c.y + c.height / 2);
            }
        }
        return std::make_pair(0, 0);
    };
    auto fps = centre(kShowFps, 8);
    auto style = centre(kStyle24h, 8);
    // After opening, the bottom row sits at y = 340: OK at x = 321, Cancel at x = 417.
    const int buttonX = pressOk ? 321 + 30 : 417 + 30;
    return RunDialogScript(
        ClickCommand(fps.first, fps.second) + ClickCommand(style.first, style.second) + ClickCommand(buttonX, 340 + 10),
        pressOk ? 1 : 2);
}

// The 32-bit pixels of a window dump in X's own format (xwd), 0xRRGGBB, row by row.
struct WindowDump {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

std::optional<WindowDump> ReadWindowDump(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto field = [&bytes](size_t index) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + index * 4;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    };
    if (bytes.size() < 100) {
        return std::nullopt;
    }
    const uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7),
                   bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
    const size_t start = size_t(headerSize) + size_t(colours) * 12;
    if (bitsPerPixel != 32 || width == 0 || height == 0 || start + size_t(bytesPerLine) * height > bytes.size()) {
        return std::nullopt;
    }
    WindowDump dump{int(width), int(height), {}};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + start + size_t(y) * bytesPerLine + x * 4;
            const uint32_t v = byteOrder == 0 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                                              : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16;
            dump.pixels.push_back(v);
        }
    }
    return dump;
}

TEST(SaverDialogFltk, OkStoresClickedValuesCancelStoresNothing)
{
    if (!HaveTool("xvfb-run") || !HaveTool("xdotool")) {
        GTEST_SKIP() << "xvfb-run and xdotool are needed";
    }
    {
        TempConfigHome home;
        ASSERT_EQ(RunDialog(true), 0);
        CRegistryStore store;
        ASSERT_TRUE(store.OpenKey("Software\\Morvel\\Scenic"));
        EXPECT_EQ(store.ReadDword("ShowFPS"), 2u);
        EXPECT_EQ(store.ReadDword("DigClock_24H"), 2u);
        EXPECT_EQ(store.ReadDword("Width"), 1024u) << "the shipped defaults";
    }
    {
        TempConfigHome home;
        ASSERT_EQ(RunDialog(false), 0);
        EXPECT_EQ(home.ReadStore(), "[Software\\Morvel\\Scenic]\n");
    }
}

}  // namespace

namespace {

// A dialog window away from the screen's corner is painted all over: no band of the size of its
// place on the screen is left unpainted at its top and left.
TEST(SaverDialogFltk, TheWholeWindowIsPainted)
{
    if (!HaveTool("xvfb-run") || !HaveTool("xdotool") || !HaveTool("xwd")) {
        GTEST_SKIP() << "xvfb-run, xdotool and xwd are needed";
    }
    TempConfigHome home;
    const std::string dumpFile = std::string(::testing::TempDir()) + "saver-dialog-TheWholeWindowIsPainted.xwd";
    std::remove(dumpFile.c_str());
    ASSERT_EQ(RunDialogScript("xdotool windowmove --sync \"$win\" 200 150; sleep 0.5; xwd -silent -id \"$win\" >'" +
                                  dumpFile + "'; " + ClickCommand(417 + 30, 340 + 10),
                              2),
              0);
    std::optional<WindowDump> dump = ReadWindowDump(dumpFile);
    ASSERT_TRUE(dump.has_value()) << "no window dump in " << dumpFile;
    const uint32_t background = dump->At(dump->width - 3, dump->height - 3);
    EXPECT_NE(background, 0u);
    int unpainted = 0;
    // Above the first frame and left of the picture there is nothing but background.
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 300; ++x) {
            unpainted += dump->At(x, y) != background;
        }
    }
    EXPECT_EQ(unpainted, 0) << "pixels of the top rows differ from the window's background";
}

}  // namespace
