// The scene's editor-facing operations on the GUI root: the widget each property type is edited
// with, the event questions against the latched event, colour swatches that open the colour
// dialog and show its pick, the create-node tabs and buttons, and what the open-file dialog's
// answer becomes.

#include <gtest/gtest.h>

#include <string>

#include "WidgetTable.h"
#include "gui/CGuiEditorWidgets.h"
#include "gui/GUI_ColorPicker.h"
#include "gui/GUI_Root.h"
#include "gui/GUI_TabControl.h"
#include "platform/UiServices.h"

namespace {

using widgettest::ClassOf;
using widgettest::WidgetTable;

// Starts each test with an initialised GUI root and a full-screen window named "Window" for the
// widgets to go in.
class EditorWidgetsTest : public WidgetTable {
protected:
    void SetUp() override
    {
        WidgetTable::SetUp();
        g_GuiRoot.Init();
        window = g_GuiRoot.CreateWindow("Window", {0.0f, 0.0f, 1.0f, 1.0f});
    }
    void TearDown() override
    {
        // A colour dialog left open must not carry its state into the next test.
        g_GuiRoot.dialogState = 0;
        WidgetTable::TearDown();
    }

    // Works on widgets in g_GuiRoot by their names.
    CGuiEditorWidgets widgets;
};

TEST_F(EditorWidgetsTest, EachPropertyTypeGetsItsEditingWidget)
{
    struct Case {
        int type;
        const char* typeName;  // as ClassOf names it; nullptr: no widget
        int32_t mode;
        const char* text;
        bool swatch;
    };
    // Type 0 makes a check box; types 1, 2 and 3 make edit boxes with modes 5, 2 and 0 showing
    // "0"; type 4 a static with an image, which is a colour swatch; type 8 a button; types 5 and
    // -1 nothing.
    const Case cases[] = {
        {0, "CheckBox", 0, "", false}, {1, "EditBox", 5, "0", false},    {2, "EditBox", 2, "0", false},
        {3, "EditBox", 0, "0", false}, {4, "Static+image", 0, "", true}, {8, "Button", 0, "", false},
        {5, nullptr, 0, "", false},    {-1, nullptr, 0, "", false},
    };
    widgets.CreateRollout("rollout", "Window", 0.0f, 0.0f, 0.25f, 0.2f, "Properties");
    EXPECT_EQ(g_GuiRoot.GetTextOf("rollout"), "Properties");
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Each row gets its own name, row0, row1 and so on, so it can be found by name.
        const std::string name = "row" + std::to_string(row++);
        widgets.CreatePropertyWidget(c.type, name.c_str(), "rollout", 0.14f, 0.0f, 0.12f, 0.03f);
        Base_Widget* made = g_GuiRoot.FindByName(name);
        if (!c.typeName) {
            // An unhandled type creates no widget under that name.
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(ClassOf(*made), c.typeName);
        EXPECT_EQ(made->GetMode(), c.mode);
        EXPECT_EQ(made->GetText(), c.text);
        EXPECT_EQ(made->HasImage(), c.swatch);
        EXPECT_EQ(made->GetParent(), g_GuiRoot.FindByName("rollout"));
    }
    widgets.SetRolloutHeight("rollout", 0.1f);
    EXPECT_FLOAT_EQ(g_GuiRoot.GetHeightOf("rollout"), 0.1f);
}

TEST_F(EditorWidgetsTest, EventQuestionsReadTheLatchedEvent)
{
    struct Case {
        int kind;
        bool text, button, selection, slider;
    };
    // Kind 2 counts as a button press, 5 as a text change and a press, 8 as a slider move, 9 and
    // 10 as selection changes; kinds 1, 4 and 11 answer none of these.
    const Case cases[] = {
        {1, false, false, false, false}, {2, false, true, false, false},   {4, false, false, false, false},
        {5, true, true, false, false},   {8, false, false, false, true},   {9, false, false, true, false},
        {10, false, false, true, false}, {11, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        g_GuiRoot.Latch("IDX_Widget", c.kind);
        EXPECT_EQ(widgets.TextChanged("IDX_Widget"), c.text);
        EXPECT_EQ(widgets.ButtonPressed("IDX_Widget"), c.button);
        EXPECT_EQ(widgets.SelectionChanged("IDX_Widget"), c.selection);
        EXPECT_EQ(widgets.SliderMoved("IDX_Widget"), c.slider);
        // The questions answer only for the name the event was latched on.
        EXPECT_FALSE(widgets.ButtonPressed("IDX_Other")) << "another widget's event";
        EXPECT_FALSE(widgets.ColourChosen("IDX_Widget"));
    }
}

TEST_F(EditorWidgetsTest, ValuesGoInAndOutByName)
{
    widgets.CreatePropertyWidget(0, "check", "Window", 0.0f, 0.0f, 0.1f, 0.03f);
    widgets.SetChecked("check", true);
    EXPECT_TRUE(widgets.IsChecked("check"));
    widgets.SetChecked("check", false);
    EXPECT_FALSE(widgets.IsChecked("check"));

    widgets.CreatePropertyWidget(4, "swatch", "Window", 0.0f, 0.1f, 0.1f, 0.03f);
    // From ARGB 0xFF336699 the red, green and blue bytes 0x33, 0x66 and 0x99 come back divided by
    // 255.
    widgets.SetColour("swatch", 0xFF336699u);
    float rgb[3] = {};
    widgets.GetColour("swatch", rgb);
    EXPECT_FLOAT_EQ(rgb[0], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(rgb[1], 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(rgb[2], 0x99 / 255.0f);

    g_GuiRoot.CreateListBox("Window", "list", {0.3f, 0.0f, 0.2f, 0.3f});
    widgets.AddListItem("list", "Front");
    widgets.AddListItem("list", "Back");
    widgets.SetListSelection("list", 1);
    EXPECT_EQ(widgets.GetListSelection("list"), 1);
    widgets.ClearList("list");
    // An emptied list reports no selection as -1.
    EXPECT_EQ(widgets.GetListSelection("list"), -1);

    g_GuiRoot.CreateSlider("Window", "slider", {0.3f, 0.5f, 0.2f, 0.03f});
    widgets.SetSliderPosition("slider", 42);
    EXPECT_EQ(widgets.GetSliderPosition("slider"), 42);

    // Names nobody made are harmless.
    widgets.SetText("IDX_Missing", "x");
    EXPECT_EQ(widgets.GetText("IDX_Missing"), "");
    EXPECT_FALSE(widgets.IsChecked("IDX_Missing"));
    widgets.GetColour("IDX_Missing", rgb);
    EXPECT_EQ(rgb[0], 0.0f);
    widgets.SetImage("IDX_Missing", 3);
}

TEST_F(EditorWidgetsTest, ASwatchClickOpensTheColourDialogAndTheSwatchFollowsThePick)
{
    widgets.CreatePropertyWidget(4, "swatch", "Window", 0.05f, 0.05f, 0.1f, 0.03f);
    widgets.SetColour("swatch", 0xFF808080u);
    EXPECT_EQ(ClickOn("swatch"), "|swatch 2");
    // The swatch click opens the colour dialog, remembers which swatch opened it and gives the
    // picker the capture.
    EXPECT_EQ(g_GuiRoot.dialogState, 1) << "the colour dialog is open";
    EXPECT_EQ(g_GuiRoot.ColourSwatch(), "swatch");
    EXPECT_EQ(g_GuiRoot.capture, g_GuiRoot.FindByName(GUI_ColorPicker::kName));

    float px = 0.0f, py = 0.0f;
    g_GuiRoot.FindByName("IDD_CPKR_PALLETE")->GetAbsolutePosition(px, py);
    now += 1000;
    // A press in the palette raises the picker's kind 8 event; ColourChosen is true only for the
    // swatch that opened the dialog.
    EXPECT_EQ(Frame(px + 0.01f, py + 0.01f, true), "IDD_ColorPicker 8");
    EXPECT_TRUE(widgets.ColourChosen("swatch"));
    EXPECT_FALSE(widgets.ColourChosen("other"));
    Frame(px + 0.01f, py + 0.01f, false);
    // The swatch shows the opaque form of the picked colour, which differs from the grey it
    // started with.
    const uint32_t picked = GuiOpaqueArgb(g_GuiRoot.PickedColour());
    EXPECT_EQ(g_GuiRoot.FindByName("swatch")->GetColour(), picked);
    EXPECT_NE(picked, 0xFF808080u);

    // Cancel puts the colour the dialog opened with back on the swatch, and says so.
    EXPECT_EQ(ClickOn(GUI_ColorPicker::kCancel), "IDD_CPKR_CANCEL 1|IDD_ColorPicker 8");
    EXPECT_TRUE(widgets.ColourChosen("swatch"));
    EXPECT_EQ(g_GuiRoot.FindByName("swatch")->GetColour(), 0xFF808080u);
    EXPECT_EQ(g_GuiRoot.dialogState, 0);

    // A label with a picture is no swatch: clicking it opens nothing.
    Base_Widget* picture = g_GuiRoot.CreateStatic("Window", "picture", {0.5f, 0.5f, 0.1f, 0.1f});
    picture->SetHasImage(true);
    TTextureHandle loaded;
    loaded.index = 0;
    picture->SetImage(loaded);
    EXPECT_EQ(ClickOn("picture"), "|");
    EXPECT_EQ(g_GuiRoot.dialogState, 0);
}

TEST_F(EditorWidgetsTest, CreateButtonsGoToATabPerCategoryInOrderOfFirstUse)
{
    // The tab control has to exist under kCreateTabs before any create buttons are added.
    g_GuiRoot.CreateTabControl("Window", CGuiEditorWidgets::kCreateTabs, {0.0f, 0.6f, 0.8f, 0.1f});
    const struct {
        const char* category;
        const char* label;
    } types[] = {{"Geometry", "Model"}, {"Screen Saver", "Saver"}, {"Geometry", "Terrain"}, {"Logic", "Triger"}};
    for (int i = 0; i < 4; ++i) {
        widgets.AddCreateNodeButton(types[i].category, types[i].label, i);
    }
    auto* tabs = dynamic_cast<GUI_TabControl*>(g_GuiRoot.FindByName(CGuiEditorWidgets::kCreateTabs));
    ASSERT_EQ(tabs->TabCount(), 3);
    const char* captions[] = {"Geometry", "Screen Saver", "Logic"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->ChildAt(i)->GetName(), "NDPTabSheet" + std::to_string(i));
        EXPECT_EQ(tabs->ChildAt(i)->GetText(), captions[i]);
    }
    Base_Widget* terrain = g_GuiRoot.FindByName("NDP_Button2");
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->GetText(), "Terrain");
    EXPECT_EQ(terrain->GetParent()->GetName(), "NDPTabSheet0");
    // Buttons go 80 pixels apart from 10 pixels in: Terrain, second in Geometry, sits at 90 /
    // 1024, Triger, first in Logic, at 10 / 1024.
    EXPECT_FLOAT_EQ(terrain->GetX(), (10.0f + 80.0f) / 1024.0f) << "second in its tab";
    EXPECT_FLOAT_EQ(g_GuiRoot.FindByName("NDP_Button3")->GetX(), 10.0f / 1024.0f);

    // -1 until a create button's event is latched; then the number comes from the button's name
    // whatever the event kind, so kind 5 on NDP_Button3 gives 3.
    EXPECT_EQ(widgets.ActivatedCreateType(), -1);
    g_GuiRoot.Latch("NDP_Button2", 2);
    EXPECT_EQ(widgets.ActivatedCreateType(), 2);
    g_GuiRoot.Latch("NDP_Button3", 5);
    EXPECT_EQ(widgets.ActivatedCreateType(), 3);
}

TEST(ChosenFileTest, AFileBelowTheWorkingFolderKeepsARelativeFolder)
{
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
    };
    // Under the working folder the folder becomes relative, with ".." resolved; a file right in it
    // has an empty folder; elsewhere the absolute folder is kept with its trailing slash, and
    // scenic-other is not below scenic despite sharing its start.
    const Case cases[] = {
        {"/work/scenic/Data/Textures/stone.tga", "stone.tga", "Data/Textures/"},
        {"/work/scenic/Data/Sound/../Textures/sky.dds", "sky.dds", "Data/Textures/"},
        {"/work/scenic/readme.txt", "readme.txt", ""},
        {"/home/user/pictures/photo.jpg", "photo.jpg", "/home/user/pictures/"},
        {"/work/scenic-other/a.tga", "a.tga", "/work/scenic-other/"},
        {"/work/a.tga", "a.tga", "/work/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string name, folder;
        SplitChosenFile(c.path, "/work/scenic", name, folder);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(folder, c.folder);
    }
}

TEST(ChosenFileTest, TheOpenFileDialogIsAnsweredOrCancelled)
{
    // With no answer queued the headless dialog is cancelled and the outputs keep their values.
    platform::HeadlessUiServices headless;
    platform::SetUiServices(&headless);
    CGuiEditorWidgets widgets;
    std::string name = "kept", folder = "kept";
    EXPECT_FALSE(widgets.ChooseFile("\\Data\\Sound\\", name, folder));
    EXPECT_EQ(name, "kept") << "a cancelled dialog changes nothing";
    // The queued Open answer supplies the path, which ChooseFile splits into a name and a folder
    // ending in a slash.
    platform::QueueDialogAnswer({platform::DialogAnswer::Kind::Open, "Data/Sound/rain.wav", platform::Answer::Cancel});
    EXPECT_TRUE(widgets.ChooseFile("\\Data\\Sound\\", name, folder));
    EXPECT_EQ(name, "rain.wav");
    EXPECT_EQ(folder, "Data/Sound/");
    // headless is local, so the services pointer is cleared before it goes out of scope.
    platform::SetUiServices(nullptr);
}

}  // namespace
