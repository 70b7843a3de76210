// The scene editor program run as users run it, from input scripts (`scenic-editor --script`)
// with no display, in a working folder with the build's data tree: create buttons make nodes,
// the name box renames one, Save As writes where the dialog says and scenic-scene finds the
// file sound; loading it back and saving gives the same bytes in the same file; unsaved changes
// are asked about and New forgets the file; and a SIGTERM with unsaved changes leaves a recovery
// file that the next start tells about.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "PngPicture.h"
#include "TempWorkingDirectory.h"
#include "gui/GUI_Root.h"
#include "gui/GUI_TabControl.h"
#include "nodes/NodeFactories.h"
#include "scene/TNode_Desc.h"
#include "scene/TTypeRegistry.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRunData = fs::path(MORVEL_BINARY_DIR) / "run" / "Data";
const std::string kEditor = std::string(MORVEL_BINARY_DIR) + "/scenic-editor";
const std::string kSceneTool = std::string(MORVEL_BINARY_DIR) + "/scenic-scene";
// The editor's back buffer in a run without a display and without video.ini.
constexpr int kScreenWidth = 800, kScreenHeight = 600;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The create button of a node type: "NDP_Button" and the type's place in the registry.
std::string CreateButton(const char* typeName)
{
    InitNodeTypes();
    for (int i = 0; i < g_TypeRegistry.NodeDescCount(); ++i) {
        if (std::string(g_TypeRegistry.NodeDescAt(i)->GetTypeName()) == typeName) {
            return "NDP_Button" + std::to_string(i);
        }
    }
    return "";
}

// Script lines that choose the create tab of `typeName`'s category: the tabs come in the order the
// registry first uses each category, and a press on the strip chooses one.
std::string ChooseCreateTab(const char* typeName)
{
    InitNodeTypes();
    std::vector<std::string> categories;
    std::string wanted;
    for (int i = 0; i < g_TypeRegistry.NodeDescCount(); ++i) {
        const std::string category = g_TypeRegistry.NodeDescAt(i)->GetCategory();
        if (std::find(categories.begin(), categories.end(), category) == categories.end()) {
            categories.push_back(category);
        }
        if (std::string(g_TypeRegistry.NodeDescAt(i)->GetTypeName()) == typeName) {
            wanted = category;
        }
    }
    const int tab = int(std::find(categories.begin(), categories.end(), wanted) - categories.begin());

    const std::vector<TGuiSkinElement> saved = g_GuiRoot.skin.elements;
    g_GuiRoot.skin.Load((kRunData / "GUI" / "Skin.txt").string());
    g_GuiRoot.DeleteChildren();
    g_GuiRoot.LoadWindows((kRunData / "Editor" / "Scene_GUI.txt").string());
    std::string lines;
    if (auto* tabs = dynamic_cast<GUI_TabControl*>(g_GuiRoot.FindByName("IDCP_TypePanel"))) {
        float x = 0.0f, y = 0.0f;
        tabs->GetAbsolutePosition(x, y);
        const float left = float(tab) * tabs->tabWidth;
        const float right = std::min(left + tabs->tabWidth, tabs->GetWidth() - tabs->arrowWidth);
        EXPECT_LT(left, right) << "the tab of " << wanted << " shows without scrolling the strip";
        const int px = int((x + (left + right) / 2.0f) * kScreenWidth);
        const int py = int((y + tabs->tabHeight / 2.0f) * kScreenHeight);
        lines = "move " + std::to_string(px) + " " + std::to_string(py) + "\ndown left\nup left\n";
    } else {
        ADD_FAILURE() << "no IDCP_TypePanel";
    }
    g_GuiRoot.DeleteChildren();
    g_GuiRoot.skin.elements = saved;
    return lines;
}

// The values of every element NAME ("<NAME val=\"...\">") in a scene file, in file order.
std::vector<float> ElementValues(const std::string& text, const std::string& name)
{
    std::vector<float> values;
    const std::string open = "<" + name + " val=\"";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        values.push_back(std::strtof(text.c_str() + at + open.size(), nullptr));
    }
    return values;
}

class SceneEditorScript : public testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::is_regular_file(kEditor) || !fs::is_regular_file(kSceneTool)) {
            GTEST_SKIP() << "scenic-editor or scenic-scene is not built in " << MORVEL_BINARY_DIR;
        }
        if (!fs::is_regular_file(kRunData / "Editor" / "Scene_GUI.txt")) {
            GTEST_FAIL() << "no assembled data tree in " << kRunData;
        }
        // The data tree, with a Scenes folder of the test's own, and a folder outside it.
        fs::create_directories(Here() / "Data" / "Scenes");
        fs::create_directories(Here() / "saved");
        for (const fs::directory_entry& entry : fs::directory_iterator(kRunData)) {
            if (entry.path().filename() != "Scenes") {
                fs::create_symlink(entry.path(), Here() / "Data" / entry.path().filename());
            }
        }
    }

    fs::path Here() const { return fs::path(folder.Path()); }
    static std::string Environment() { return "SDL_VIDEODRIVER=offscreen CI=true ALSOFT_DRIVERS=null "; }
    CommandRun Play(const std::string& script)
    {
        std::ofstream(Here() / "script.txt") << script;
        return RunCommand("cd '" + folder.Path() + "' && " + Environment() + "timeout 120 '" + kEditor +
                          "' --script script.txt");
    }
    CommandRun Check(const std::string& file)
    {
        return RunCommand("cd '" + folder.Path() + "' && '" + kSceneTool + "' check '" + file + "'");
    }

    TempWorkingDirectory folder;
};

TEST_F(SceneEditorScript, MakesNamesAndSavesNodesThenLoadsAndSavesTheSameBytesToTheSameFile)
{
    // Two models; the second is moved 10 up through the move dialog's offset field and given a
    // modifier from the node editor's list of them.
    std::string script = "wait 3\nclick " + CreateButton("Model") + "\nclick " + CreateButton("Model") +
                         "\nrclick IDCP_Move\nclick IDNDM_oY\nkey backspace\ntype 10\nkey enter\nclick IDNDM_Ok\n"
                         "choose IDNE_GFXSel DynamicLghting\n" +
                         ChooseCreateTab("StaticCamera") + "click " + CreateButton("StaticCamera") +
                         "\nclick IDNE_NAME\n";
    for (size_t i = 0; i < std::string("StaticCamera_1").size(); ++i) {
        script += "key backspace\n";
    }
    script +=
        "type Gate camera\n"
        "key enter\n"
        "answer save saved/first.xml\n"
        "click IDCP_SaveAs\n"
        "wait 2\n"
        "shot saved.png\n";
    CommandRun run = Play(script);
    ASSERT_EQ(run.status, 0) << run.output;
    PngPicture shot;
    ASSERT_TRUE(shot.Load((Here() / "saved.png").string()));
    EXPECT_EQ(shot.width, kScreenWidth);
    EXPECT_EQ(shot.height, kScreenHeight);

    const CommandRun check = Check("saved/first.xml");
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("SceneObjects  Model  \"Model_0\""), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("SceneObjects  Model  \"Model_1\""), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("SceneObjects  StaticCamera  \"Gate camera\""), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("3 nodes (0 skipped)"), std::string::npos) << check.output;
    const std::string first = ReadFile(Here() / "saved/first.xml");
    // Both models start 7 units in front of the camera, 24 degrees down from its height.
    const float startY = 11.668416f - 7.0f * std::sin(24.0f * 0.017453292f);
    const std::vector<float> heights = ElementValues(first, "y");
    ASSERT_GE(heights.size(), 2u) << first;
    EXPECT_NEAR(heights[0], startY, 1e-3f);
    EXPECT_NEAR(heights[1], startY + 10.0f, 1e-3f) << "moved through the move dialog";
    EXPECT_NE(first.find("DynamicLghting"), std::string::npos) << "the modifier chosen for it";

    // Marked, so that a rewrite shows: the editor's own form has no comment.
    const size_t declarationEnd = first.find('\n') + 1;
    std::ofstream(Here() / "saved/first.xml", std::ios::binary)
        << first.substr(0, declarationEnd) + "<!-- touched -->\n" + first.substr(declarationEnd);
    run = Play(
        "wait 2\n"
        "answer open saved/first.xml\n"
        "click IDCP_Load\n"
        "wait 2\n"
        "click IDCP_Save\n"
        "wait 2\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadFile(Here() / "saved/first.xml"), first) << "loaded and saved again, byte for byte";
    EXPECT_FALSE(fs::exists(Here() / "Data/Scenes/first.xml")) << "the file chosen, where it lies";
}

TEST_F(SceneEditorScript, UnsavedChangesAreAskedAboutAndNewForgetsTheFile)
{
    ASSERT_EQ(
        Play("wait 2\nclick " + CreateButton("Model") + "\nanswer save saved/first.xml\nclick IDCP_SaveAs\nwait 2\n")
            .status,
        0);
    const std::string first = ReadFile(Here() / "saved/first.xml");
    ASSERT_FALSE(first.empty());

    // Each answer is taken by the next question; one left over would stand before the save
    // dialog's answer, and that dialog would then be cancelled.
    const CommandRun run = Play(
        "wait 2\n"
        "answer open saved/first.xml\n"
        "click IDCP_Load\n"
        "click " +
        CreateButton("Model") +
        "\n"
        "answer confirm cancel\n"
        "click IDCP_New\n"
        "answer confirm no\n"
        "click IDCP_New\n"
        "answer save saved/empty.xml\n"
        "click IDCP_Save\n"
        "wait 2\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Save changes to first.xml?: cancel, as the script answers"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Save changes to first.xml?: no, as the script answers"), std::string::npos)
        << run.output;
    EXPECT_EQ(ReadFile(Here() / "saved/first.xml"), first) << "the changes were not wanted";
    const CommandRun check = Check("saved/empty.xml");
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("0 nodes"), std::string::npos) << check.output;
}

TEST_F(SceneEditorScript, ASignalWithUnsavedChangesLeavesARecoveryFileTheNextStartTellsAbout)
{
    std::ofstream(Here() / "script.txt") << "wait 2\nclick " + CreateButton("Model") +
                                                "\nwait 2\nshot created.png\nwait 1000000\n";
    // Started as a job of its own, so that it has the usual signal handling.
    const CommandRun run = RunCommand(
        "cd '" + folder.Path() + "' && set -m && " + Environment() + "'" + kEditor +
        "' --script script.txt > run.txt 2>&1 & pid=$!; "
        "for i in $(seq 1 1200); do [ -f '" +
        folder.Path() + "/created.png' ] && break; sleep 0.1; done; kill -TERM $pid; wait $pid; echo status $?");
    EXPECT_NE(run.output.find("status 0"), std::string::npos) << run.output << ReadFile(Here() / "run.txt");
    const fs::path recovery = fs::canonical(Here()) / "Data" / "Scenes" / "untitled.recovery.xml";
    ASSERT_TRUE(fs::is_regular_file(recovery)) << ReadFile(Here() / "run.txt");
    const CommandRun check = Check(recovery.string());
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("\"Model_0\""), std::string::npos) << check.output;
    const std::string log = ReadFile(Here() / "Log.txt");
    EXPECT_NE(log.find("Unsaved changes of the scene were written to " + recovery.string()), std::string::npos) << log;
    EXPECT_EQ(log.substr(log.size() - 13), "Log finished\n") << "closed in order";

    const CommandRun next = Play("wait 2\n");
    ASSERT_EQ(next.status, 0) << next.output;
    EXPECT_NE(next.output.find("Unsaved changes from the last session were kept in " + recovery.string() + "."),
              std::string::npos)
        << next.output;
    EXPECT_NE(ReadFile(Here() / "Log.txt").find("kept in " + recovery.string()), std::string::npos);
}

TEST_F(SceneEditorScript, ExportAsksToSaveAndExportsTheSavedSceneWithTheChosenSettings)
{
    fs::copy(kRunData.parent_path() / "SaverData", Here() / "SaverData", fs::copy_options::recursive);
    // The settings file first, then the unsaved model: saved (Yes) as a new file, then exported.
    const CommandRun run = Play("wait 2\nclick " + CreateButton("Model") +
                                "\n"
                                "answer open SaverData/Defaults.ini\n"
                                "answer confirm yes\n"
                                "answer save saved/exported.xml\n"
                                "click IDCP_Export\n"
                                "wait 1\n"
                                "click IDCP_ExportData\n"
                                "wait 1\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string saved = ReadFile(Here() / "saved/exported.xml");
    ASSERT_NE(saved.find("Model_0"), std::string::npos) << "the changes were saved first";
    const fs::path saver = Here() / "SaverData/OUT/Saver.scr";
    ASSERT_TRUE(fs::is_regular_file(saver)) << run.output;
    EXPECT_NE(run.output.find("The saver was exported to"), std::string::npos) << run.output;
    const std::string carried = ReadFile(Here() / "SaverData/OUT/Data.rar");
    EXPECT_NE(carried.find(saved), std::string::npos) << "the archive stores the scene as saved";
    EXPECT_EQ(ReadFile(Here() / "Out/Data/Scenes/exported.xml"), saved) << "Export data copies it too";
}

}  // namespace
