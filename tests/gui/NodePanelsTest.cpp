// The node editor's panel files as the build assembles them: every node and modifier type's file
// is there and read whole, holds one collector named as the type's panel and no misspelt
// keyword, and no widget name is given by two files (the GUI would only ever find the first).
// Every widget the node code reaches by name lies in the type's own panel and is of a class
// that does what the code asks of it. Every panel fits the node editor's panel area, which lies
// in the node editor's client area below its own widgets, and every widget the client area of
// its parent; the property rows the scene's set-up makes fit their rollouts.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TempWorkingDirectory.h"
#include "WidgetTable.h"
#include "gui/CGuiEditorWidgets.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_CheckBox.h"
#include "gui/GUI_RolloutCollector.h"
#include "gui/GUI_Root.h"
#include "gui/GuiDescriptionFile.h"
#include "gui/GuiPalette.h"
#include "media/mesh/CBufferManager.h"
#include "nodes/NodeFactories.h"
#include "nodes/environment/TNode_Sun.h"
#include "platform/Paths.h"
#include "scene/IEditorWidgets.h"
#include "scene/TNode.h"
#include "scene/TNode_Desc.h"
#include "scene/TNode_GFX.h"
#include "scene/TNode_GFX_Desc.h"
#include "scene/TScene.h"
#include "scene/TTypeRegistry.h"
#include "scene/TValueContainer.h"

namespace {

namespace fs = std::filesystem;
using widgettest::ClassOf;

const fs::path kRunFolder = fs::path(MORVEL_BINARY_DIR) / "run";
const fs::path kEditorWindows = kRunFolder / "Data" / "Editor" / "Scene_GUI.txt";
constexpr const char* kNodeEditor = "IDD_NODEED";
// The node editor's panel area, in virtual pixels of its client area.
constexpr float kPanelX = 0.0f, kPanelY = 160.0f, kPanelWidth = 300.0f, kPanelHeight = 570.0f;
// Half a virtual pixel: what a layout may be off by in normalised units.
constexpr float kSlack = 0.5f / kGuiVirtualHeight;

// What the node code asked of one widget.
using Use = std::pair<std::string, std::string>;  // widget name, operation

// Records every widget the node code names and what it asks of it. No event has happened, so
// every branch of an event handler asks its question; getters answer neutrally and the file
// dialog is cancelled.
class RecordingWidgets : public IEditorWidgets {
public:
    std::set<Use> uses;

    void LoadPanelFile(const char*, const char*) override {}
    void AddCreateNodeButton(const char*, const char*, int) override {}
    void CreateRollout(const char*, const char*, float, float, float, float, const char*) override {}
    void SetRolloutHeight(const char*, float) override {}
    void CreateLabel(const char*, const char*, float, float, float, float, const char*) override {}
    void CreatePropertyWidget(int, const char*, const char*, float, float, float, float) override {}

    void ShowPanel(const char* name, bool) override { Note(name, "ShowPanel"); }
    void SetText(const char* widget, const char*) override { Note(widget, "SetText"); }
    std::string GetText(const char* widget) override
    {
        Note(widget, "GetText");
        return "";
    }
    void SetChecked(const char* widget, bool) override { Note(widget, "SetChecked"); }
    bool IsChecked(const char* widget) override { return Ask(widget, "IsChecked"); }
    void SetColour(const char* widget, uint32_t) override { Note(widget, "SetColour"); }
    void GetColour(const char* widget, float rgb[3]) override
    {
        Note(widget, "GetColour");
        rgb[0] = rgb[1] = rgb[2] = 0.0f;
    }
    void ClearList(const char* widget) override { Note(widget, "ClearList"); }
    void AddListItem(const char* widget, const char*) override { Note(widget, "AddListItem"); }
    void SetListSelection(const char* widget, int) override { Note(widget, "SetListSelection"); }
    int GetListSelection(const char* widget) override
    {
        Note(widget, "GetListSelection");
        return -1;
    }
    void SetSliderPosition(const char* widget, int) override { Note(widget, "SetSliderPosition"); }
    int GetSliderPosition(const char* widget) override
    {
        Note(widget, "GetSliderPosition");
        return 0;
    }
    void SetImage(const char* widget, int) override { Note(widget, "SetImage"); }
    bool TextChanged(const char* widget) override { return Ask(widget, "TextChanged"); }
    bool ColourChosen(const char* widget) override { return Ask(widget, "ColourChosen"); }
    bool ButtonPressed(const char* widget) override { return Ask(widget, "ButtonPressed"); }
    bool SelectionChanged(const char* widget) override { return Ask(widget, "SelectionChanged"); }
    bool SliderMoved(const char* widget) override { return Ask(widget, "SliderMoved"); }
    bool ChooseFile(const char*, std::string&, std::string&) override { return false; }

private:
    void Note(const char* widget, const char* operation) { uses.emplace(widget ? widget : "(null)", operation); }
    // An event question: never this widget.
    bool Ask(const char* widget, const char* operation)
    {
        Note(widget, operation);
        return false;
    }
};

// Installed as the editor's toolkit while it lives.
class InstalledWidgets {
public:
    explicit InstalledWidgets(IEditorWidgets& widgets) { g_EditorWidgets = &widgets; }
    ~InstalledWidgets() { g_EditorWidgets = nullptr; }
    InstalledWidgets(const InstalledWidgets&) = delete;
    InstalledWidgets& operator=(const InstalledWidgets&) = delete;
};

// The classes that can do what each operation asks.
const std::map<std::string, std::set<std::string>>& Rules()
{
    static const std::set<std::string> captioned = {"Static", "Static+image", "Static+picture",
                                                    "Button", "EditBox",      "CheckBox"};
    static const std::set<std::string> lists = {"ListBox", "ComboBox"};
    static const std::set<std::string> swatch = {"Static+image"};
    static const std::set<std::string> slider = {"Slider"};
    static const std::map<std::string, std::set<std::string>> rules = {
        {"ShowPanel", {"RolloutCollector"}},
        {"ButtonPressed", {"Button", "CheckBox"}},
        {"TextChanged", {"EditBox"}},
        {"SetText", captioned},
        {"GetText", captioned},
        {"SetChecked", {"CheckBox"}},
        {"IsChecked", {"CheckBox"}},
        {"SetColour", swatch},
        {"GetColour", swatch},
        {"ColourChosen", swatch},
        {"ClearList", lists},
        {"AddListItem", lists},
        {"SetListSelection", lists},
        {"GetListSelection", lists},
        {"SelectionChanged", lists},
        {"SetSliderPosition", slider},
        {"GetSliderPosition", slider},
        {"SliderMoved", slider},
        {"SetImage", {"Static+image", "Static+picture"}},
    };
    return rules;
}

std::string Joined(const std::set<std::string>& words, const char* separator)
{
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : separator) + word;
    }
    return text;
}

// One node or modifier type, its panel file in the built data tree and what its code asked.
struct PanelType {
    std::string type;
    bool modifier = false;
    std::string panelFile;  // as the descriptor gives it
    std::string dialogId;   // nodes only; empty when the type has none
    bool hasContainer = false;
    std::set<Use> uses;

    std::string Label() const { return (modifier ? "modifier " : "node ") + type; }
    fs::path Path() const { return kRunFolder / platform::NativePath(panelFile); }
};

// Every registered type, with the widgets its panel code names: each is made (a modifier on a
// node of the first type it attaches to), its panel shown, synchronised, given an event that
// matches nothing and hidden again.
std::vector<PanelType> ExerciseAllTypes()
{
    TTypeRegistry registry;
    RegisterAllTypes(registry);
    PlugNodeFactories(registry);
    TempWorkingDirectory folder;
    g_Scene.Reset();
    g_BufferManager.Init(nullptr);
    RecordingWidgets widgets;
    InstalledWidgets installed(widgets);
    const auto exercise = [&](auto& element, PanelType& type) {
        widgets.uses.clear();
        element.ShowPanel(true);
        element.SyncPanel();
        element.OnPanelEvent();
        element.ShowPanel(false);
        type.uses = widgets.uses;
    };

    std::vector<PanelType> types;
    for (int i = 0; i < registry.NodeDescCount(); ++i) {
        const TNode_Desc& desc = *registry.NodeDescAt(i);
        PanelType type;
        type.type = desc.GetTypeName();
        type.panelFile = desc.GetPanelFile();
        type.dialogId = desc.GetDialogId();
        type.hasContainer = desc.GetValueContainer() != nullptr;
        std::unique_ptr<TNode> node(registry.CreateNode(desc.GetTypeName()));
        EXPECT_NE(node, nullptr) << type.Label() << " cannot be made";
        if (node) {
            exercise(*node, type);
            node->Release();
        }
        types.push_back(std::move(type));
    }
    for (int i = 0; i < registry.GfxDescCount(); ++i) {
        const TNode_GFX_Desc& desc = *registry.GfxDescAt(i);
        PanelType type;
        type.type = desc.GetTypeName();
        type.modifier = true;
        type.panelFile = desc.GetPanelFile();
        std::unique_ptr<TNode> owner(registry.CreateNode(desc.GetAttachName(0)));
        TNode_GFX* modifier = registry.CreateGfx(desc.GetTypeName());
        EXPECT_TRUE(owner && modifier) << type.Label() << " cannot be made on a " << desc.GetAttachName(0);
        if (owner && modifier) {
            owner->modifiers.push_back(modifier);
            modifier->AttachTo(owner.get());
            exercise(*modifier, type);
            owner->ReleaseModifiers();
            owner->Release();
        } else {
            delete modifier;
        }
        types.push_back(std::move(type));
    }
    g_BufferManager.ReleaseAll();
    g_Scene.Reset();
    return types;
}

// The description of a type's panel file; false with the reason when it cannot be read or the
// reader refuses it.
bool ReadPanelFile(const PanelType& type, TGuiDescription& description, std::string& failure)
{
    std::string bytes;
    if (platform::ReadWholeFile(type.Path().string(), bytes) != platform::ReadResult::Ok) {
        failure = "no panel file " + type.Path().string();
        return false;
    }
    Parsed<TGuiDescription> parsed = ReadGuiRolloutFile(BytesOf(bytes));
    if (!parsed) {
        failure = type.Path().string() + " refused: " + parsed.Reason();
        return false;
    }
    description = std::move(parsed.Value());
    return true;
}

// The name of the collector a type's panel file makes; empty when the file cannot be used.
std::string CollectorOf(const PanelType& type)
{
    TGuiDescription description;
    std::string failure;
    return ReadPanelFile(type, description, failure) && !description.widgets.empty() ? description.widgets[0].name : "";
}

void CollectNames(const TGuiWidgetDescription& widget, std::vector<std::string>& names)
{
    names.push_back(widget.name);
    for (const TGuiWidgetDescription& child : widget.children) {
        CollectNames(child, names);
    }
}

class NodePanels : public testing::Test {
protected:
    static void SetUpTestSuite() { types_ = ExerciseAllTypes(); }
    static void TearDownTestSuite() { types_.clear(); }

    void SetUp() override
    {
        if (!fs::is_directory(kRunFolder / "Data" / "Editor" / "Node GUI")) {
            GTEST_FAIL() << "no panel files in " << kRunFolder << "; the data target assembles them";
        }
        savedSkin_ = g_GuiRoot.skin.elements;
    }
    void TearDown() override
    {
        g_GuiRoot.DeleteChildren();
        g_GuiRoot.skin.elements = savedSkin_;
    }

    // The scene editor's windows, the node editor among them; null without it.
    static Base_Widget* LoadEditorWindows()
    {
        g_GuiRoot.DeleteChildren();
        g_GuiRoot.LoadWindows(kEditorWindows.string());
        Base_Widget* editor = g_GuiRoot.FindByName(kNodeEditor);
        EXPECT_NE(editor, nullptr) << "no " << kNodeEditor << " in " << kEditorWindows;
        return editor;
    }

    // The node editor as the scene's set-up fills it: its window, then every type's panel file
    // (each file once) as children of it.
    Base_Widget* LoadAllPanels()
    {
        Base_Widget* editor = LoadEditorWindows();
        std::set<std::string> loaded;
        for (const PanelType& type : types_) {
            if (loaded.insert(type.panelFile).second) {
                g_GuiRoot.LoadRolloutFile(type.Path().string(), kNodeEditor);
            }
        }
        return editor;
    }

    static std::vector<PanelType> types_;
    std::vector<TGuiSkinElement> savedSkin_;
};

std::vector<PanelType> NodePanels::types_;

TEST_F(NodePanels, EveryTypesFileIsReadWholeWithOneCollectorNamedAsItsPanelAndNamesGivenOnce)
{
    ASSERT_EQ(types_.size(), 35u);
    std::map<std::string, std::string> fileOfName;  // widget name → panel file giving it
    std::set<std::string> read;
    for (const PanelType& type : types_) {
        SCOPED_TRACE(type.Label());
        EXPECT_TRUE(fs::is_regular_file(type.Path())) << "the file's name is exactly the descriptor's";
        TGuiDescription description;
        std::string failure;
        if (!ReadPanelFile(type, description, failure)) {
            ADD_FAILURE() << failure;
            continue;
        }
        if (description.widgets.size() != 1) {
            ADD_FAILURE() << type.panelFile << " holds " << description.widgets.size() << " collectors, not one";
            continue;
        }
        const TGuiWidgetDescription& collector = description.widgets[0];
        // The reader passes over a word that is no keyword, and the words after it up to the
        // next keyword: the first says what went wrong.
        if (!description.skipped.empty()) {
            const TGuiSkippedWord& word = description.skipped.front();
            ADD_FAILURE() << type.panelFile << " line " << word.line << ": \"" << word.text << "\" is no keyword";
        }
        // The property rollouts are made under the widget named as the dialog.
        if (type.hasContainer) {
            EXPECT_FALSE(type.dialogId.empty()) << "a type with properties needs a dialog to put them in";
        }
        if (!type.dialogId.empty()) {
            EXPECT_EQ(collector.name, type.dialogId);
        }
        if (!read.insert(type.panelFile).second) {
            continue;
        }
        std::vector<std::string> names;
        CollectNames(collector, names);
        for (const std::string& name : names) {
            EXPECT_NE(name, kNodeEditor) << type.panelFile;
            EXPECT_NE(name.rfind("rollout_", 0), 0u)
                << name << " in " << type.panelFile << ": the property rollouts' names begin so";
            auto [known, added] = fileOfName.emplace(name, type.panelFile);
            EXPECT_TRUE(added) << name << " is given by " << known->second << " and by " << type.panelFile;
        }
    }
}

TEST_F(NodePanels, EveryWidgetTheNodeCodeUsesLiesInItsOwnPanelAndCanDoWhatItIsAsked)
{
    Base_Widget* editor = LoadAllPanels();
    ASSERT_NE(editor, nullptr);
    size_t asked = 0;
    std::set<std::string> problems;
    for (const PanelType& type : types_) {
        const std::string own = CollectorOf(type);
        for (const auto& [name, operation] : type.uses) {
            ++asked;
            const std::string where = name + " (" + operation + ", " + type.Label() + "): ";
            Base_Widget* widget = g_GuiRoot.FindByName(name);
            if (!widget) {
                problems.insert(where + "no such widget");
                continue;
            }
            // The panel it lies in: its ancestor right under the node editor.
            Base_Widget* panel = widget;
            while (panel->GetParent() && panel->GetParent() != editor) {
                panel = panel->GetParent();
            }
            if (panel->GetParent() != editor) {
                problems.insert(where + "not in a panel of the node editor");
            } else if (panel->GetName() != own) {
                problems.insert(where + "lies in panel " + panel->GetName() + ", not in the type's own " + own);
            }
            const std::set<std::string>& allowed = Rules().at(operation);
            const std::string found = ClassOf(*widget);
            if (!allowed.count(found)) {
                problems.insert(where + "is a " + found + ", needs " + Joined(allowed, " or "));
            }
        }
    }
    EXPECT_GT(asked, 150u) << "the node code's panels were exercised";
    EXPECT_TRUE(problems.empty()) << problems.size() << " widgets do not fit the code:\n" << Joined(problems, "\n");
}

// Checks the widget of each description entry against its parent's client area, and then its
// own children.
void ExpectInsideParent(const TGuiWidgetDescription& entry, const std::string& file, std::set<std::string>& problems)
{
    Base_Widget* widget = g_GuiRoot.FindByName(entry.name);
    if (!widget) {
        problems.insert(file + ": " + entry.name + " was not made");
        return;
    }
    const Base_Widget& parent = *widget->GetParent();
    const float clientWidth = parent.GetWidth() - parent.insetLeft - parent.insetRight;
    const float clientHeight = parent.GetHeight() - parent.insetTop - parent.insetBottom;
    if (widget->GetX() < -kSlack || widget->GetY() < -kSlack ||
        widget->GetX() + widget->GetWidth() > clientWidth + kSlack ||
        widget->GetY() + widget->GetHeight() > clientHeight + kSlack) {
        std::ostringstream text;
        text << file << ": " << entry.name << " at " << widget->GetX() * kGuiVirtualWidth << ", "
             << widget->GetY() * kGuiVirtualHeight << " size " << widget->GetWidth() * kGuiVirtualWidth << " x "
             << widget->GetHeight() * kGuiVirtualHeight << " leaves the client area of " << parent.GetName() << " ("
             << clientWidth * kGuiVirtualWidth << " x " << clientHeight * kGuiVirtualHeight << ")";
        problems.insert(text.str());
    }
    for (const TGuiWidgetDescription& child : entry.children) {
        ExpectInsideParent(child, file, problems);
    }
}

TEST_F(NodePanels, PanelsFitTheNodeEditorsPanelAreaAndWidgetsTheirParents)
{
    // The build's skin: it decides the client areas.
    ASSERT_TRUE(g_GuiRoot.skin.Load((kRunFolder / "Data" / "GUI" / "Skin.txt").string()));
    LoadAllPanels();
    std::set<std::string> problems;
    std::set<std::string> checked;
    for (const PanelType& type : types_) {
        if (!checked.insert(type.panelFile).second) {
            continue;
        }
        TGuiDescription description;
        std::string failure;
        if (!ReadPanelFile(type, description, failure) || description.widgets.empty()) {
            problems.insert(type.panelFile + ": not read");
            continue;
        }
        const TGuiWidgetDescription& entry = description.widgets[0];
        auto* collector = dynamic_cast<GUI_RolloutCollector*>(g_GuiRoot.FindByName(entry.name));
        if (!collector) {
            problems.insert(type.panelFile + ": no collector " + entry.name);
            continue;
        }
        const TGuiRect area = TGuiRect{kPanelX, kPanelY, kPanelWidth, kPanelHeight}.Normalised();
        if (collector->GetX() < area.x - kSlack || collector->GetY() < area.y - kSlack ||
            collector->GetX() + collector->GetWidth() > area.x + area.width + kSlack ||
            collector->GetY() + collector->GetHeight() > area.y + area.height + kSlack) {
            problems.insert(type.panelFile + ": " + entry.name + " leaves the panel area");
        }
        // Placed as the collector places its rollouts when it draws.
        collector->Layout();
        for (const TGuiWidgetDescription& child : entry.children) {
            ExpectInsideParent(child, type.panelFile, problems);
        }
    }
    EXPECT_TRUE(problems.empty()) << Joined(problems, "\n");
}

TEST_F(NodePanels, ThePanelAreaLiesInTheNodeEditorsClientAreaBelowItsOwnWidgets)
{
    ASSERT_TRUE(g_GuiRoot.skin.Load((kRunFolder / "Data" / "GUI" / "Skin.txt").string()));
    Base_Widget* editor = LoadEditorWindows();
    ASSERT_NE(editor, nullptr);
    const TGuiRect area = TGuiRect{kPanelX, kPanelY, kPanelWidth, kPanelHeight}.Normalised();
    EXPECT_GE(area.x, -kSlack);
    EXPECT_LE(area.x + area.width, editor->GetWidth() - editor->insetLeft - editor->insetRight + kSlack);
    EXPECT_LE(area.y + area.height, editor->GetHeight() - editor->insetTop - editor->insetBottom + kSlack);
    ASSERT_GT(editor->ChildCount(), 0);
    for (int i = 0; i < editor->ChildCount(); ++i) {
        const Base_Widget& own = *editor->ChildAt(i);
        EXPECT_LE(own.GetY() + own.GetHeight(), area.y + kSlack) << own.GetName() << " reaches into the panel area";
    }
}

// The scene's set-up on the real toolkit, run in the data tree: every type's panel loaded into
// the node editor and its property rollouts built. All of it is undone when it goes.
struct ToolkitSetUp {
    ToolkitSetUp() : previous(fs::current_path()), installed(toolkit)
    {
        fs::current_path(kRunFolder);
        RegisterAllTypes(registry);
        PlugNodeFactories(registry);
        g_BufferManager.Init(nullptr);
        g_Scene.Setup(registry);
    }
    ~ToolkitSetUp()
    {
        g_Scene.Reset();
        g_BufferManager.ReleaseAll();
        fs::current_path(previous);
    }
    ToolkitSetUp(const ToolkitSetUp&) = delete;
    ToolkitSetUp& operator=(const ToolkitSetUp&) = delete;

    fs::path previous;
    CGuiEditorWidgets toolkit;
    InstalledWidgets installed;
    TTypeRegistry registry;
};

// The property rows the scene's set-up builds for the types with a value container (a label,
// then the editing widget further right) fit their rollouts once the panel lays them out.
TEST_F(NodePanels, PropertyRowsFitTheirRolloutsInThePanels)
{
    ASSERT_TRUE(g_GuiRoot.skin.Load((kRunFolder / "Data" / "GUI" / "Skin.txt").string()));
    ASSERT_NE(LoadEditorWindows(), nullptr);
    ToolkitSetUp setUp;

    std::set<std::string> problems;
    size_t rows = 0;
    for (const PanelType& type : types_) {
        auto* collector =
            type.hasContainer ? dynamic_cast<GUI_RolloutCollector*>(g_GuiRoot.FindByName(type.dialogId)) : nullptr;
        if (!collector) {
            continue;
        }
        collector->Layout();
        for (int r = 0; r < collector->ChildCount(); ++r) {
            const Base_Widget& rollout = *collector->ChildAt(r);
            if (rollout.GetName().rfind("rollout_", 0) != 0) {
                continue;
            }
            const float clientWidth = rollout.GetWidth() - rollout.insetLeft - rollout.insetRight;
            for (int w = 0; w < rollout.ChildCount(); ++w) {
                const Base_Widget& row = *rollout.ChildAt(w);
                ++rows;
                if (row.GetX() < -kSlack || row.GetX() + row.GetWidth() > clientWidth + kSlack) {
                    std::ostringstream text;
                    text << type.Label() << ": " << row.GetName() << " reaches "
                         << (row.GetX() + row.GetWidth()) * kGuiVirtualWidth << " in a rollout "
                         << clientWidth * kGuiVirtualWidth << " wide";
                    problems.insert(text.str());
                }
            }
        }
    }
    EXPECT_GT(rows, 50u) << "the set-up made the property rows";
    EXPECT_TRUE(problems.empty()) << Joined(problems, "\n");
}

// The scene's set-up on the real toolkit: every panel file lands in the node editor, each type's
// property rollouts in its own panel; values filled into the rows come back edited into the node.
TEST_F(NodePanels, SetUpOnTheToolkitPutsEachTypesRolloutsInItsPanelAndEditsReachTheNode)
{
    ASSERT_NE(LoadEditorWindows(), nullptr);
    ToolkitSetUp setUp;
    CGuiEditorWidgets& toolkit = setUp.toolkit;
    TTypeRegistry& registry = setUp.registry;

    for (const PanelType& type : types_) {
        if (!type.hasContainer) {
            continue;
        }
        SCOPED_TRACE(type.Label());
        Base_Widget* rollout = g_GuiRoot.FindByName("rollout_" + type.dialogId + "0");
        ASSERT_NE(rollout, nullptr);
        EXPECT_STREQ(rollout->GetTypeName(), "Rollout");
        EXPECT_EQ(rollout->GetParent(), g_GuiRoot.FindByName(type.dialogId));
    }

    std::unique_ptr<TNode> made(registry.CreateNode("Sun"));
    auto* sun = dynamic_cast<TNode_Sun*>(made.get());
    ASSERT_NE(sun, nullptr);
    TValueContainer& container = *registry.FindNodeDesc("Sun")->GetValueContainer();
    container.BindTo(sun);
    container.FillWidgets(toolkit);
    const std::string power = container.properties[1].widgetName, colour = container.properties[0].widgetName;
    EXPECT_EQ(g_GuiRoot.GetTextOf(power), "1.0000");
    EXPECT_EQ(g_GuiRoot.FindByName(colour)->GetColour(), GuiOpaqueArgb({230 / 255.0f, 180 / 255.0f, 55 / 255.0f}));

    g_GuiRoot.SetTextOf(power, "2.5");
    g_GuiRoot.Latch(power, 5);
    container.HandleEvent(toolkit);
    EXPECT_FLOAT_EQ(sun->sun_pow, 2.5f);

    g_GuiRoot.OpenColourPickerFor(colour);
    g_GuiRoot.SetColourOf(colour, 0xFF0080FFu);
    g_GuiRoot.Latch("IDD_ColorPicker", GUI_Root::kColourChanged);
    container.HandleEvent(toolkit);
    EXPECT_FLOAT_EQ(sun->sun_color[0], 0.0f);
    EXPECT_FLOAT_EQ(sun->sun_color[1], 128 / 255.0f);
    EXPECT_FLOAT_EQ(sun->sun_color[2], 1.0f);
    g_GuiRoot.dialogState = 0;

    made->Release();
}

}  // namespace
