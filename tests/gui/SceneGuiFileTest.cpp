// The scene editor's window file as the build assembles it: read whole, every window the editor
// and the scene editor name, every widget they reach by name in the window it belongs to and of
// a class that does what the code asks of it (buttons that take Enter and the arrow keys can
// hold the focus, the transform buttons toggle), nothing else named like them, and every window
// on the screen with every widget inside its parent's client area.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "WidgetTable.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Root.h"
#include "gui/GuiDescriptionFile.h"
#include "platform/Paths.h"

namespace {

namespace fs = std::filesystem;
using widgettest::ClassOf;

// The build's data tree under the binary directory; both the skin and the scene editor's window
// file are read from under it, so every test here needs the data target to have run first.
const fs::path kRunData = fs::path(MORVEL_BINARY_DIR) / "run" / "Data";
const fs::path kGuiFile = kRunData / "Editor" / "Scene_GUI.txt";

constexpr int kPush = GUI_Button::kPush;
constexpr int kToggle = GUI_Button::kToggle;
// Marks rows whose button mode is not checked; the class test still applies to them, and the mode
// comparison in the second test skips any row carrying this value.
constexpr int kAnyMode = -1;

// One widget the editor reaches by name: the top-level window it must sit in, the class ClassOf
// must report for it, and for buttons the value GetMode must return.
struct Expected {
    std::string window;
    std::string name;
    std::string widgetClass;
    int buttonMode;
};

// clang-format off
const Expected kWidgets[] = {
    {"IDD_ControlPanel", "IDCP_New", "Button", kPush},
    {"IDD_ControlPanel", "IDCP_Load", "Button", kPush},
    {"IDD_ControlPanel", "IDCP_Save", "Button", kPush},
    {"IDD_ControlPanel", "IDCP_SaveAs", "Button", kPush},
    {"IDD_ControlPanel", "IDCP_Start", "Button", kPush},
    {"IDD_ControlPanel", "IDCP_Export", "Button", kPush},
    {"IDD_ControlPanel", "IDCP_ExportData", "Button", kPush},
    {"IDD_ControlPanel", "IDCP_Options", "Button", kPush},
    {"IDD_ControlPanel", "IDCP_Quit", "Button", kPush},
    {"IDD_ControlPanel", "IDCP_HidePanel", "Button", kPush},
    {"IDD_ControlPanel", "IDCP_Additional", "Button", kPush},
    {"IDD_ControlPanel", "IDCP_NodeList", "Button", kPush},
    {"IDD_ControlPanel", "IDCP_CopyNode", "Button", kPush},
    {"IDD_ControlPanel", "IDCP_DelNode", "Button", kPush},
    {"IDD_ControlPanel", "IDCP_Move", "Button", kToggle},
    {"IDD_ControlPanel", "IDCP_Rotate", "Button", kToggle},
    {"IDD_ControlPanel", "IDCP_Scale", "Button", kToggle},
    {"IDD_ControlPanel", "IDCP_TypePanel", "TabControl", kAnyMode},
    {"IDD_NODEED", "IDNE_NAME", "EditBox", kAnyMode},
    {"IDD_NODEED", "IDNE_Active", "CheckBox", kAnyMode},
    {"IDD_NODEED", "IDNE_Show", "CheckBox", kAnyMode},
    {"IDD_NODEED", "IDNE_GFXSel", "ComboBox", kAnyMode},
    {"IDD_NODEED", "IDNE_GFXLIST", "ListBox", kAnyMode},
    {"IDD_NODEED", "IDNE_GFXDel", "Button", kPush},
    {"IDD_Options", "IDO_Resolution", "Button", kPush},
    {"IDD_Options", "IDO_Fullscreen", "Button", kPush},
    {"IDD_Options", "IDO_TrBright", "Slider", kAnyMode},
    {"IDD_Options", "IDO_Brightness", "Button", kPush},
    {"IDD_Options", "IDO_TrSound", "Slider", kAnyMode},
    {"IDD_Options", "IDO_Sound", "Button", kPush},
    {"IDD_Options", "IDO_TrMusic", "Slider", kAnyMode},
    {"IDD_Options", "IDO_Music", "Button", kPush},
    {"IDD_Options", "IDO_Back", "Button", kPush},
    {"IDD_Options", "IDO_Apply", "Button", kPush},
    {"IDD_NODELIST", "IDNL_LIST", "TreeList", kAnyMode},
    {"IDD_NODELIST", "IDNL_NewFolder", "Button", kPush},
    {"IDD_NODELIST", "IDNL_RenameFolder", "Button", kPush},
    {"IDD_NODELIST", "IDNL_DeleteFolder", "Button", kPush},
    {"IDD_NODELIST", "IDNL_Sel", "Button", kPush},
    {"IDD_NODELIST", "IDNL_Cancel", "Button", kPush},
};
// clang-format on

// The three numeric transform dialogs: position (or angle, or scale) and offset fields per axis.
const struct {
    // Top-level window of the dialog; AllExpected copies it into each row it builds for that
    // dialog.
    const char* window;
    // Start of every field name in the dialog; the fixed field suffixes are appended to it.
    const char* prefix;
} kTransformDialogs[] = {{"IDD_NODEMOVE", "IDNDM_"}, {"IDD_NODEROTATE", "IDNDR_"}, {"IDD_NODESCALE", "IDNDS_"}};

// Builds the fixed table plus eight rows per transform dialog: six edit boxes and the Ok and
// Cancel push buttons. For example, "IDNDR_" yields IDNDR_pX through IDNDR_oZ, then IDNDR_Ok and
// IDNDR_Cancel. With 40 rows in kWidgets and 3 × 8 built here, the result holds 64 rows, the count
// the second test pins.
std::vector<Expected> AllExpected()
{
    std::vector<Expected> all(std::begin(kWidgets), std::end(kWidgets));
    for (const auto& dialog : kTransformDialogs) {
        for (const char* field : {"pX", "pY", "pZ", "oX", "oY", "oZ"}) {
            // Wrapping the suffix in std::string makes + concatenate text rather than combine two
            // char pointers.
            all.push_back({dialog.window, dialog.prefix + std::string(field), "EditBox", kAnyMode});
        }
        all.push_back({dialog.window, dialog.prefix + std::string("Ok"), "Button", kPush});
        all.push_back({dialog.window, dialog.prefix + std::string("Cancel"), "Button", kPush});
    }
    return all;
}

// Depth-first, pre-order walk: the widget's own name first, then every descendant's at any depth,
// so widgets nested inside panels or tab pages are listed too.
void CollectNames(const TGuiWidgetDescription& widget, std::vector<std::string>& names)
{
    names.push_back(widget.name);
    for (const TGuiWidgetDescription& child : widget.children) {
        CollectNames(child, names);
    }
}

// Climbs parent links until the parent is the GUI root or there is none, then returns that
// widget's name. The result is the top-level window holding the widget. A widget with no parent
// returns its own name.
std::string WindowOf(Base_Widget& widget)
{
    Base_Widget* window = &widget;
    while (window->GetParent() && window->GetParent() != &g_GuiRoot) {
        window = window->GetParent();
    }
    return window->GetName();
}

class SceneGuiFile : public testing::Test {
protected:
    void SetUp() override
    {
        // A missing file fails the test rather than skipping it, since a build that runs these
        // tests must have produced the file.
        if (!fs::is_regular_file(kGuiFile)) {
            GTEST_FAIL() << "no " << kGuiFile << "; the data target assembles it";
        }
        // g_GuiRoot is global, so its skin is saved here for TearDown to put back for later tests
        // in the same binary.
        savedSkin_ = g_GuiRoot.skin.elements;
        ASSERT_TRUE(g_GuiRoot.skin.Load((kRunData / "GUI" / "Skin.txt").string()));
        // Clears any windows left on the root, so FindByName can only find widgets that
        // LoadWindows builds from this file.
        g_GuiRoot.DeleteChildren();
        g_GuiRoot.LoadWindows(kGuiFile.string());
        // Computed once per test; the second and third tests both read it.
        expected_ = AllExpected();
    }
    void TearDown() override
    {
        // Leaves the global root without this file's windows and with its earlier skin.
        g_GuiRoot.DeleteChildren();
        g_GuiRoot.skin.elements = savedSkin_;
    }

    std::vector<Expected> expected_;
    std::vector<TGuiSkinElement> savedSkin_;
};

// Parses the file directly to see lines the reader passed over and the order of the top-level
// windows. It then checks that the windows LoadWindows built in SetUp start hidden and carry a
// caption.
TEST_F(SceneGuiFile, IsReadWholeWithItsSevenWindowsHiddenUntilShown)
{
    std::string bytes;
    ASSERT_EQ(platform::ReadWholeFile(kGuiFile.string(), bytes), platform::ReadResult::Ok);
    Parsed<TGuiDescription> description = ReadGuiWindowFile(BytesOf(bytes));
    ASSERT_TRUE(description) << description.Reason();
    // The streamed message is built only when the expectation fails, so front() is reached only
    // when skipped has an entry.
    EXPECT_TRUE(description->skipped.empty()) << "\"" << description->skipped.front().text << "\" on line "
                                              << description->skipped.front().line << " is no keyword";
    std::vector<std::string> windows;
    for (const TGuiWidgetDescription& window : description->widgets) {
        windows.push_back(window.name);
    }
    // The order is the order of the windows in the file, not an alphabetical one.
    EXPECT_EQ(windows, (std::vector<std::string>{"IDD_ControlPanel", "IDD_NODEED", "IDD_Options", "IDD_NODELIST",
                                                 "IDD_NODEMOVE", "IDD_NODEROTATE", "IDD_NODESCALE"}));
    for (const std::string& name : windows) {
        // Looks the window up in the tree SetUp loaded, not in the parsed description, so this
        // checks what LoadWindows built.
        Base_Widget* window = g_GuiRoot.FindByName(name);
        ASSERT_NE(window, nullptr) << name;
        EXPECT_FALSE(window->IsVisible()) << name;
        EXPECT_FALSE(window->GetText().empty()) << name << " has a caption";
    }
}

TEST_F(SceneGuiFile, EveryWidgetTheEditorNamesIsInItsWindowWithAClassThatDoesWhatItIsAsked)
{
    // Problems are gathered in a set rather than failing at the first one. A single run lists
    // every missing, misplaced or misclassed widget, sorted by text.
    std::set<std::string> problems;
    for (const Expected& e : expected_) {
        Base_Widget* widget = g_GuiRoot.FindByName(e.name);
        if (!widget) {
            problems.insert(e.name + ": missing");
            continue;
        }
        // A widget found under the wrong top-level window is reported even when its class is
        // right.
        if (WindowOf(*widget) != e.window) {
            problems.insert(e.name + ": in " + WindowOf(*widget) + ", not in " + e.window);
        }
        // The mode is compared only after the class matches, so a widget of the wrong class yields
        // one problem rather than two.
        if (ClassOf(*widget) != e.widgetClass) {
            problems.insert(e.name + ": a " + ClassOf(*widget) + ", not a " + e.widgetClass);
        } else if (e.buttonMode != kAnyMode && widget->GetMode() != e.buttonMode) {
            problems.insert(e.name + ": button mode " + std::to_string(widget->GetMode()) + ", not " +
                            std::to_string(e.buttonMode));
        }
    }
    // 64 = 40 fixed rows + 3 dialogs × (6 fields + Ok + Cancel). A row added to or removed from
    // the table shows up here.
    EXPECT_EQ(expected_.size(), 64u);
    std::ostringstream list;
    for (const std::string& problem : problems) {
        list << problem << "\n";
    }
    EXPECT_TRUE(problems.empty()) << list.str();
}

// Walks only below the top-level windows, because their names are not in expected_. Every name
// found must then be expected or end in "Label"; labels must also load as Static.
TEST_F(SceneGuiFile, NoOtherWidgetCarriesAnEditorPrefixSoAMisspeltNameCannotHide)
{
    std::string bytes;
    ASSERT_EQ(platform::ReadWholeFile(kGuiFile.string(), bytes), platform::ReadResult::Ok);
    Parsed<TGuiDescription> description = ReadGuiWindowFile(BytesOf(bytes));
    ASSERT_TRUE(description) << description.Reason();
    std::vector<std::string> names;
    for (const TGuiWidgetDescription& window : description->widgets) {
        for (const TGuiWidgetDescription& child : window.children) {
            CollectNames(child, names);
        }
    }
    std::set<std::string> known;
    for (const Expected& e : expected_) {
        known.insert(e.name);
    }
    for (const std::string& name : names) {
        // The size test keeps a bare "Label" from counting and keeps compare's start inside the
        // string. For example, "IDO_SoundLabel" has 14 characters, so it compares from index 9.
        const bool label = name.size() > 5 && name.compare(name.size() - 5, 5, "Label") == 0;
        EXPECT_TRUE(known.count(name) || label) << name << " is neither a widget the editor uses nor a label";
        if (label) {
            EXPECT_EQ(ClassOf(*g_GuiRoot.FindByName(name)), "Static") << name;
        }
    }
}

TEST_F(SceneGuiFile, WindowsLieOnTheScreenAndWidgetsInsideTheirParentsClientArea)
{
    // Widget coordinates are fractions of the screen. The tolerance is half a virtual pixel of
    // height, expressed as such a fraction.
    constexpr float kSlack = 0.5f / kGuiVirtualHeight;
    std::set<std::string> problems;
    // Converts the fractions back to virtual pixels, so a problem reads in the units the file is
    // laid out in.
    const auto place = [](const Base_Widget& w) {
        std::ostringstream text;
        text << w.GetName() << " at " << w.GetX() * kGuiVirtualWidth << ", " << w.GetY() * kGuiVirtualHeight << " size "
             << w.GetWidth() * kGuiVirtualWidth << " x " << w.GetHeight() * kGuiVirtualHeight;
        return text.str();
    };
    for (int i = 0; i < g_GuiRoot.ChildCount(); ++i) {
        Base_Widget& window = *g_GuiRoot.ChildAt(i);
        // Top-level windows are checked against the whole screen, the unit square from 0 to 1.
        if (window.GetX() < -kSlack || window.GetY() < -kSlack || window.GetX() + window.GetWidth() > 1.0f + kSlack ||
            window.GetY() + window.GetHeight() > 1.0f + kSlack) {
            problems.insert(place(window) + " leaves the screen");
        }
        // Depth-first walk over an explicit stack; each parent's client area is its size less its
        // four insets.
        std::vector<Base_Widget*> parents = {&window};
        while (!parents.empty()) {
            Base_Widget& parent = *parents.back();
            parents.pop_back();
            const float clientWidth = parent.GetWidth() - parent.insetLeft - parent.insetRight;
            const float clientHeight = parent.GetHeight() - parent.insetTop - parent.insetBottom;
            for (int c = 0; c < parent.ChildCount(); ++c) {
                Base_Widget& w = *parent.ChildAt(c);
                if (w.GetName().empty()) {
                    continue;  // a part of its parent (a list's scroll bar), placed by it
                }
                // Child positions are compared with the client size starting at 0, so they are
                // taken relative to the parent's client origin.
                if (w.GetX() < -kSlack || w.GetY() < -kSlack || w.GetX() + w.GetWidth() > clientWidth + kSlack ||
                    w.GetY() + w.GetHeight() > clientHeight + kSlack) {
                    problems.insert(place(w) + " leaves the client area of " + parent.GetName());
                }
                // Pushed so that its own named children are checked against its client area in
                // turn.
                parents.push_back(&w);
            }
        }
    }
    std::ostringstream list;
    for (const std::string& problem : problems) {
        list << problem << "\n";
    }
    EXPECT_TRUE(problems.empty()) << list.str();
}

}  // namespace
