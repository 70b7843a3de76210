// Widgets made by the GUI root from description files: the tree, each widget's kind, place,
// caption and settings, windows and collectors hidden and the rest shown, which widgets report to
// the root, and a rollout file for a parent nobody has making nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TempWorkingDirectory.h"
#include "gui/GUI_Root.h"

namespace {

// Fixture for widgets loaded from description files. Each test writes its files into its own
// temporary working directory. TearDown deletes the root's children because g_GuiRoot is global,
// so widgets from one test would otherwise still be there in the next.
class GuiFilesTest : public testing::Test {
protected:
    void TearDown() override { g_GuiRoot.DeleteChildren(); }
    // Writes text to a file in the temporary folder and returns its full path. The ofstream is a
    // temporary, so it is flushed and closed at the end of its statement, before the path is
    // returned and loaded.
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = folder.Path() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    TempWorkingDirectory folder;
};

// Rectangle numbers in the file are pixels on a 1024 by 768 screen and are stored as fractions.
// For example, width 512 becomes 0.5 and x 10 becomes 10/1024. A widget's own children sit between
// begin and end, and an empty window may write begin end on its own line.
TEST_F(GuiFilesTest, AWindowFileMakesItsWidgetsInOrderWithTheirSettings)
{
    g_GuiRoot.LoadWindows(Write("Scene_GUI.txt", R"(
Window IDD_MAIN 0 0 512 384 "Main  window"
begin
  Static IDS_TITLE 10 20 100 30 1 0 0 "Title"
  Button IDB_GO 10 60 80 24 1 0 "Go"
  ScrollBar IDSB_V 200 0 16 300 1 ""
  Panel IDP_SIDE 300 0 200 300 ""
  begin
    EditBox IDE_NAME 5 5 100 20 ""
  end
end
Window IDD_SECOND 600 0 100 100 "Second" begin end
)"));
    ASSERT_EQ(g_GuiRoot.ChildCount(), 2);
    Base_Widget* main = g_GuiRoot.ChildAt(0);
    EXPECT_STREQ(main->GetTypeName(), "Window");
    EXPECT_EQ(main->GetName(), "IDD_MAIN");
    EXPECT_EQ(main->GetText(), "Main window") << "blanks inside a caption come out as one";
    EXPECT_FALSE(main->IsVisible()) << "windows wait for the editor to show them";
    EXPECT_FLOAT_EQ(main->GetWidth(), 0.5f);
    EXPECT_EQ(g_GuiRoot.ChildAt(1)->GetName(), "IDD_SECOND") << "the later window lies on top";

    // Expected result for each child widget. A Button reports the type name Base_Widget. A Panel
    // gets no command target, while the others report to the root. IDE_NAME, nested inside the
    // Panel's begin and end, hangs under the Panel rather than the window.
    const struct {
        const char* name;
        const char* type;
        const char* parent;
        const char* text;
        bool reports;
    } widgets[] = {
        {"IDS_TITLE", "Static", "IDD_MAIN", "Title", true}, {"IDB_GO", "Base_Widget", "IDD_MAIN", "Go", true},
        {"IDSB_V", "ScrollBar", "IDD_MAIN", "", true},      {"IDP_SIDE", "Panel", "IDD_MAIN", "", false},
        {"IDE_NAME", "EditBox", "IDP_SIDE", "", true},
    };
    for (const auto& w : widgets) {
        SCOPED_TRACE(w.name);
        Base_Widget* widget = g_GuiRoot.FindByName(w.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->GetTypeName(), w.type);
        EXPECT_EQ(widget->GetParent()->GetName(), w.parent);
        EXPECT_EQ(widget->GetText(), w.text);
        EXPECT_TRUE(widget->IsVisible());
        // Whether a widget reports to the root is read from whether its commandTarget is set.
        EXPECT_EQ(widget->commandTarget != nullptr, w.reports);
    }
    Base_Widget* title = g_GuiRoot.FindByName("IDS_TITLE");
    // The numbers after the Static's rectangle leave it centred and unframed, and the scroll bar's
    // trailing number becomes its mode.
    EXPECT_TRUE(title->IsCentred());
    EXPECT_FALSE(title->IsFramed());
    EXPECT_FLOAT_EQ(title->GetX(), 10.0f / 1024.0f);
    EXPECT_FLOAT_EQ(title->GetY(), 20.0f / 768.0f);
    EXPECT_EQ(g_GuiRoot.FindByName("IDSB_V")->GetMode(), 1);
}

TEST_F(GuiFilesTest, RolloutFilesHangUnderTheirParentAndMakeNothingWithoutOne)
{
    const std::string rollouts = Write("Sun_GUI.txt", R"(
RolloutCollector IDRC_SUN 0 0 200 400 "Sun"
begin
  Rollout IDR_LOOK 0 0 200 100 "Look"
  begin
    CheckBox IDC_ON 5 5 100 20 "On"
  end
end
)");
    // The rollout file names a parent, and while no widget has that name the whole file is dropped
    // rather than put at the root.
    g_GuiRoot.LoadRolloutFile(rollouts, "IDD_NODEED");
    EXPECT_EQ(g_GuiRoot.ChildCount(), 0) << "no widget is called IDD_NODEED";
    EXPECT_EQ(g_GuiRoot.FindByName("IDC_ON"), nullptr);

    // Once a window with the parent's name exists, the same file loads under it, and the collector
    // starts hidden like a window.
    g_GuiRoot.CreateWindow("IDD_NODEED", {0.0f, 0.0f, 0.3f, 0.8f});
    g_GuiRoot.LoadRolloutFile(rollouts, "IDD_NODEED");
    Base_Widget* collector = g_GuiRoot.FindByName("IDRC_SUN");
    ASSERT_NE(collector, nullptr);
    EXPECT_STREQ(collector->GetTypeName(), "RolloutCollector");
    EXPECT_EQ(collector->GetParent()->GetName(), "IDD_NODEED");
    EXPECT_FALSE(collector->IsVisible());
    EXPECT_EQ(collector->GetText(), "Sun");
    ASSERT_NE(g_GuiRoot.FindByName("IDC_ON"), nullptr);
    EXPECT_EQ(g_GuiRoot.FindByName("IDC_ON")->GetParent()->GetName(), "IDR_LOOK");

    // Missing and refused files make nothing.
    g_GuiRoot.DeleteChildren();
    // A missing file and a caption whose closing quote never comes each leave the root with no
    // children.
    g_GuiRoot.LoadWindows(folder.Path() + "/missing.txt");
    g_GuiRoot.LoadWindows(Write("cut.txt", "Window IDD_X 0 0 10 10 \"cut"));
    EXPECT_EQ(g_GuiRoot.ChildCount(), 0);
}

}  // namespace
