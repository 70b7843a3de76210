// The scenic-scene tool as users run it: byte-for-byte resave, exit statuses, refusing to lose
// nodes, and the command trace of the example scene.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "TempWorkingDirectory.h"
#include "platform/Paths.h"

namespace {

// The tool is run from the build tree; SetUp skips every test here when this file is not there.
const std::string kTool = std::string(MORVEL_BINARY_DIR) + "/scenic-scene";
// The example scene in the source tree: resave must give it back byte for byte, and trace with a
// fixed seed must print exactly the expected command list from it.
const std::string kExample = std::string(MORVEL_SOURCE_DIR) + "/Data/Scenes/Triggers.xml";

// Joins the tool path and the arguments with one space, so an empty argument string runs the tool
// with no command at all, which the usage cases expect to end with status 2.
CommandRun RunTool(const std::string& arguments) { return RunCommand(kTool + " " + arguments); }

class ScenicSceneTool : public testing::Test {
protected:
    void SetUp() override
    {
        if (!platform::FileExists(kTool)) {
            GTEST_SKIP() << "scenic-scene is not built in " << MORVEL_BINARY_DIR;
        }
    }
    // The tool writes relative names such as "out.xml" that are read back through folder.Read, so
    // it runs with this temporary folder as its working directory.
    TempWorkingDirectory folder;
};

TEST_F(ScenicSceneTool, ResaveGivesBackTheEditorFileByteForByte)
{
    // This first run leaves out --no-device; the later runs pass it.
    CommandRun run = RunTool("resave " + kExample + " out.xml");
    ASSERT_EQ(run.status, 0) << run.output;
    // Binary mode keeps the line ends as stored, so the comparison below is exact.
    std::FILE* file = std::fopen(kExample.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string original;
    char buffer[4096];
    size_t read;
    // Appends 4096-byte chunks until fread returns 0 at the end of the file.
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        original.append(buffer, read);
    }
    std::fclose(file);
    EXPECT_EQ(folder.Read("out.xml"), original);

    // A file with Windows line ends comes back in the editor's form.
    std::string crlf;
    // Puts a '\r' before each '\n', so every line ends in "\r\n".
    for (char c : original) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    folder.Write("crlf.xml", crlf);
    // Input and output are the same file, so the tool must read it fully before writing; the
    // result must equal the original "\n" text.
    run = RunTool("resave crlf.xml crlf.xml --no-device");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(folder.Read("crlf.xml"), original);
}

TEST_F(ScenicSceneTool, ResaveRefusesToLoseNodesAndNeverTouchesOutputOnFailure)
{
    // A type this build does not know.
    folder.Write("sky.xml",
                 "<Scene><SceneObjects><Node><Name val=\"Sea\"/><TreePath val=\"\"/>"
                 "<Type val=\"Lighthouse\"/><Properties/></Node></SceneObjects></Scene>");
    // A sentinel: each failing run below must leave out.xml exactly as it is.
    folder.Write("out.xml", "precious");
    struct Case {
        std::string arguments;
        int status;
        const char* says;
    };
    // An unknown node type, a missing input, and out.xml itself, whose text "precious" is not XML,
    // so reading and writing the same file also fails without truncating it.
    const Case cases[] = {
        {"resave sky.xml out.xml --no-device", 1, "could not be read; writing out.xml would lose them"},
        {"resave missing.xml out.xml --no-device", 1, "cannot load missing.xml"},
        {"resave out.xml out.xml --no-device", 1, "not a readable XML document"},
    };
    for (const Case& c : cases) {
        CommandRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        // Only a fragment of the message is matched, so the tool may add more text around it.
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(folder.Read("out.xml"), "precious");
    }
    // --force writes anyway and drops the unreadable node, leaving an empty SceneObjects block in
    // the editor's indentation.
    CommandRun forced = RunTool("resave sky.xml out.xml --force --no-device");
    EXPECT_EQ(forced.status, 0) << forced.output;
    EXPECT_NE(folder.Read("out.xml").find("<SceneObjects>\n    </SceneObjects>"), std::string::npos);
}

TEST_F(ScenicSceneTool, CheckListsNodesAndProblemsAndFailsWhenAnythingWasNotRead)
{
    // "Door" carries a Track modifier its Triger type may not take, and "Teapot" has an unknown
    // type and a name with an encoded newline that check prints as \x0A.
    folder.Write("mixed.xml",
                 "<Scene><NumofNodes val=\"2\"/><SceneObjects>"
                 "<Node><Name val=\"Door\"/><TreePath val=\"A\"/><Type val=\"Triger\"/><Properties/>"
                 "<GFX><Type val=\"Track\"/></GFX></Node>"
                 "<Node><Name val=\"Teapot&#10;1\"/><Type val=\"Teapot\"/></Node>"
                 "</SceneObjects><SceneControllers/></Scene>");
    // The root element is Level rather than Scene, so checking this file must fail with status 1.
    folder.Write("other.xml", "<Level/>");
    CommandRun run = RunTool("check mixed.xml --no-device");
    EXPECT_EQ(run.status, 1) << "problems were listed\n" << run.output;
    for (const char* line : {"SceneObjects  Triger  \"Door\"  path \"A\"  modifiers []\n",
                             "SceneObjects  Teapot  \"Teapot\\x0A1\"  path \"\"  modifiers []  (skipped)\n",
                             "problem: line 1: node \"Door\" (\"Triger\"): modifier \"Track\" may not be attached to a "
                             "Triger node; skipped\n",
                             "unknown node type \"Teapot\"; skipped\n", "2 nodes (1 skipped), 0 modifiers, "}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\nin\n" << run.output;
    }
    struct Case {
        std::string arguments;
        int status;
    };
    // Status 0 is success, 1 is a scene that could not be fully read or found, and 2 is a usage
    // error: no command, an unknown command or option, a bare trace, a non-numeric --seconds or a
    // zero --step.
    const Case cases[] = {
        {"check " + kExample, 0},
        {"check other.xml --no-device", 1},
        {"check nothing.xml --no-device", 1},
        {"", 2},
        {"check", 2},
        {"frobnicate x.xml", 2},
        {"trace mixed.xml", 2},
        {"trace mixed.xml --seconds x", 2},
        {"trace mixed.xml --seconds 1 --step 0", 2},
        {"check a.xml --colour", 2},
        {"--help", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunTool(c.arguments).status, c.status) << c.arguments;
    }
}

TEST_F(ScenicSceneTool, TraceShowsEveryCommandWithTimeSenderTargetAndReceivers)
{
    // Seed 7 fixes the random choice made for "Lucky"; times advance in steps of 0.25 for 4
    // seconds.
    CommandRun run = RunTool("trace " + kExample + " --seconds 4 --step 0.25 --seed 7 --no-device");
    ASSERT_EQ(run.status, 0) << run.output;
    // Each line gives the time with six decimals, sender -> target, the command with its five
    // parameters, and the receiving nodes; the target "Logic/Lamps" reaches both Lamp1 and Lamp2.
    const std::string expected =
        "0.750000  \"Opening\" -> \"Blinker\"  \"Activate\" (\"\", \"\", \"\", \"\", \"\")  received by \"Blinker\"\n"
        "0.750000  \"Opening\" -> \"Logic/Lamps\"  \"Show\" (\"fade\", \"2.5\", \"\", \"\", \"\")  received by "
        "\"Lamp1\", \"Lamp2\"\n"
        "1.250000  \"Lucky\" -> \"Lamp1\"  \"Hide\" (\"\", \"\", \"\", \"\", \"\")  received by \"Lamp1\"\n"
        "1.500000  \"Blinker\" -> \"Lamp1\"  \"Activate\" (\"\", \"\", \"\", \"\", \"\")  received by \"Lamp1\"\n"
        "2.000000  \"Blinker\" -> \"Lamp1\"  \"Deactivate\" (\"\", \"\", \"\", \"\", \"\")  received by \"Lamp1\"\n"
        "3.000000  \"Blinker\" -> \"Lamp2\"  \"Activate\" (\"\", \"\", \"\", \"\", \"\")  received by \"Lamp2\"\n"
        "3.500000  \"Blinker\" -> \"Lamp2\"  \"Deactivate\" (\"\", \"\", \"\", \"\", \"\")  received by \"Lamp2\"\n";
    // The whole output is compared, so any extra or missing line fails.
    EXPECT_EQ(run.output, expected);
    // Another seed may pick another lamp for "Lucky", and nothing else changes.
    CommandRun other = RunTool("trace " + kExample + " --seconds 4 --step 0.25 --seed 1 --no-device");
    // With seed 1 only the presence of a "Lucky" command to some lamp is checked, since the lamp
    // chosen depends on the seed.
    EXPECT_NE(other.output.find("\"Lucky\" -> \"Lamp"), std::string::npos);
}

}  // namespace
