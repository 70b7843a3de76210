// The FLTK dialog on a real (virtual) X display: xdotool clicks a check box and a radio button,
// then OK or Cancel, and the registry store must show exactly that. The dialog runs in a child
// copy of this test program started under xvfb-run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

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
    std::string script = "set -e; \"$SELF\" --gtest_also_run_disabled_tests --gtest_filter=SaverDialogFltkChild.DISABLED_Show "
                         ">\"$LOG\" 2>&1 & child=$!; "
                         "win=$(timeout 60 xdotool search --sync --onlyvisible --name 'Morvel Scenic Settings' | head -n 1); "
                         "sleep 0.5; " +
                         ClickCommand(fps.first, fps.second) + ClickCommand(style.first, style.second) +
                         ClickCommand(buttonX, 340 + 10) + "wait $child";
    setenv("SELF", "/proc/self/exe", 1);
    char self[4096] = {};
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        setenv("SELF", self, 1);
    }
    setenv("SAVER_SMOKE_EXPECT", pressOk ? "1" : "2", 1);
    std::string log = std::string(::testing::TempDir()) + "saver-dialog-smoke.log";
    setenv("LOG", log.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    const std::string scriptFile = std::string(::testing::TempDir()) + "saver-dialog-smoke.sh";
    std::ofstream(scriptFile) << script << "\n";
    const std::string command = "timeout 120 xvfb-run -a -s '-screen 0 1024x768x24' sh '" + scriptFile + "'";
    int status = std::system(command.c_str());
    if (status != 0) {
        std::ifstream file(log);
        std::ostringstream text;
        text << file.rdbuf();
        ADD_FAILURE() << "dialog run failed (" << status << "):\n" << text.str();
    }
    return status;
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
