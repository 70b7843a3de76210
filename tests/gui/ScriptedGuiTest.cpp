// Input scripts played end to end into a program with a GUI window (tests/programs/script_probe),
// started with --script as the editors are: a click focuses the edit box, typed text lands in it,
// Enter and the button report in the frames the script's timing gives, pictures show the window
// as drawn, and two runs of one script are the same to the byte. Lines that cannot be carried
// out end it with status 2 and name themselves.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "PngPicture.h"
#include "TempWorkingDirectory.h"
#include "gui/GUI_ColorPicker.h"

namespace {

namespace fs = std::filesystem;

// The probe's backdrop, and its window's place (a quarter of the screen in from each side).
constexpr unsigned char kBackdrop[3] = {0x60, 0x64, 0x68};

const char* const kNamingScript =
    "# Name the thing and confirm it\n"
    "wait 2\n"
    "click IDE_Name\n"
    "shot before.png\n"
    "type Hello world\n"
    "wait 1\n"
    "shot typed.png\n"
    "key enter\n"
    "click IDB_Ok\n"
    "dclick IDS_Prompt\n"
    "rclick IDB_Ok\n";

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool IsBackdrop(const unsigned char* rgb)
{
    return rgb[0] == kBackdrop[0] && rgb[1] == kBackdrop[1] && rgb[2] == kBackdrop[2];
}

bool InsideWindow(const PngPicture& picture, int x, int y)
{
    return x >= picture.width / 4 && x < picture.width * 3 / 4 && y >= picture.height / 4 && y < picture.height * 3 / 4;
}

class ScriptedGuiTest : public testing::Test {
protected:
    void SetUp() override
    {
        const fs::path data = fs::path(MORVEL_BINARY_DIR) / "run/Data";
        if (!fs::is_directory(data / "GUI")) {
            GTEST_SKIP() << "no generated GUI data in " << data;
        }
        fs::create_directory_symlink(data, fs::path(folder.Path()) / "Data");
    }

    // Runs the probe in `subfolder` (made in the test's folder) with `script` as probe.txt.
    CommandRun Play(const std::string& script, const std::string& subfolder = ".")
    {
        const fs::path where = fs::path(folder.Path()) / subfolder;
        fs::create_directories(where);
        if (!fs::exists(where / "Data")) {
            fs::create_directory_symlink(fs::path(MORVEL_BINARY_DIR) / "run/Data", where / "Data");
        }
        std::ofstream(where / "probe.txt") << script;
        return RunCommand("cd '" + where.string() + "' && '" MORVEL_SCRIPT_PROBE "' --script probe.txt");
    }

    TempWorkingDirectory folder;
};

// The lines of `output` that begin with "frame ".
std::vector<std::string> EventLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("frame ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(ScriptedGuiTest, AClickFocusesTheEditBoxThatTakesTheTypedTextAndTheButtonReports)
{
    const CommandRun run = Play(kNamingScript);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("screen 800x600\n"), std::string::npos) << run.output;
    // wait 2: frames 1-2; the click: 3-5; typing: 6; wait: 7; Enter down in 8, up in 9; the
    // button pressed in 10, held in 11 and released in 12; the label's double click pressed in
    // 13 and again in 16; the right click pressed in 19 and released in 21.
    const std::vector<std::string> events = {
        "frame 8: IDE_Name kind 5 text \"Hello world\"", "frame 10: IDB_Ok kind 1 text \"Hello world\"",
        "frame 12: IDB_Ok kind 2 text \"Hello world\"",  "frame 16: IDS_Prompt kind 11 text \"Hello world\"",
        "frame 19: IDB_Ok kind 3 text \"Hello world\"",  "frame 21: IDB_Ok kind 4 text \"Hello world\"",
    };
    EXPECT_EQ(EventLines(run.output), events) << run.output;

    PngPicture before, typed;
    ASSERT_TRUE(before.Load(folder.Path() + "/before.png"));
    ASSERT_TRUE(typed.Load(folder.Path() + "/typed.png"));
    ASSERT_EQ(typed.width, 800);
    ASSERT_EQ(typed.height, 600);
    ASSERT_EQ(before.width, typed.width);
    ASSERT_EQ(before.height, typed.height);
    int windowPixels = 0, textPixels = 0, changedOutside = 0, backdropOutside = 0, outside = 0;
    for (int y = 0; y < typed.height; ++y) {
        for (int x = 0; x < typed.width; ++x) {
            const bool changed = !std::equal(typed.At(x, y), typed.At(x, y) + 3, before.At(x, y));
            if (InsideWindow(typed, x, y)) {
                windowPixels += IsBackdrop(typed.At(x, y)) ? 0 : 1;
                textPixels += changed ? 1 : 0;
            } else {
                ++outside;
                backdropOutside += IsBackdrop(typed.At(x, y)) ? 1 : 0;
                changedOutside += changed ? 1 : 0;
            }
        }
    }
    EXPECT_GT(windowPixels, typed.width * typed.height / 4 * 9 / 10) << "the window covers its quarter";
    EXPECT_GT(backdropOutside, outside * 9 / 10) << "the backdrop shows round the window";
    EXPECT_GT(textPixels, 100) << "the typed text shows in the window";
    EXPECT_EQ(changedOutside, 0) << "typing changes nothing outside the window";
}

TEST_F(ScriptedGuiTest, TwoRunsOfOneScriptAreTheSame)
{
    const CommandRun first = Play(kNamingScript, "first");
    const CommandRun second = Play(kNamingScript, "second");
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(EventLines(first.output), EventLines(second.output));
    for (const char* picture : {"before.png", "typed.png"}) {
        const std::string bytes = ReadFile(fs::path(folder.Path()) / "first" / picture);
        EXPECT_FALSE(bytes.empty()) << picture;
        EXPECT_TRUE(bytes == ReadFile(fs::path(folder.Path()) / "second" / picture)) << picture;
    }
}

TEST_F(ScriptedGuiTest, ALineThatCannotBeCarriedOutEndsTheRunWithStatusTwoAndSaysWhy)
{
    const struct {
        std::string script;
        std::string message;
        bool windowMade;
    } cases[] = {
        // Found when the line is reached, after the frames before it.
        {"wait 1\n\nclick IDB_Missing\n", "probe.txt line 3: no visible widget \"IDB_Missing\"", true},
        // The root's colour dialog is there, but hidden.
        {"rclick " + std::string(GUI_ColorPicker::kName) + "\n",
         std::string("probe.txt line 1: no visible widget \"") + GUI_ColorPicker::kName + "\"", true},
        // Found before anything is made.
        {"wait 1\nwait 2\nclick\n", "probe.txt line 3: click: missing the widget's name", false},
        {"key ctrl+q\nhold alt+f4 x\n", "probe.txt line 2: hold: bad number \"x\" (1 to 1000000)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        fs::remove(fs::path(folder.Path()) / "Log.txt");
        const CommandRun run = Play(c.script);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(c.message + "\n"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("screen ") != std::string::npos, c.windowMade) << run.output;
        EXPECT_EQ(fs::exists(fs::path(folder.Path()) / "Log.txt"), c.windowMade) << "the log is written on start-up";
    }
}

}  // namespace
