// The GUI root's making of widgets, by call and from description files.

#include "app/CLog.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_CheckBox.h"
#include "gui/GUI_ComboBox.h"
#include "gui/GUI_EditBox.h"
#include "gui/GUI_ListBox.h"
#include "gui/GUI_Panel.h"
#include "gui/GUI_Rollout.h"
#include "gui/GUI_RolloutCollector.h"
#include "gui/GUI_Root.h"
#include "gui/GUI_ScrollBar.h"
#include "gui/GUI_Slider.h"
#include "gui/GUI_Static.h"
#include "gui/GUI_TabControl.h"
#include "gui/GUI_TabSheet.h"
#include "gui/GUI_TreeList.h"
#include "gui/GUI_WinButton.h"
#include "gui/GUI_Window.h"
#include "platform/Paths.h"

// The parent is found by name, and nullptr is returned when there is none. The pointer is taken
// before the unique_ptr is moved into the parent, which leaves made empty. Show or Hide runs after
// AddChild, so it overrides what a parent does to a new child. With reports set, the widget's
// commands go to g_GuiCommand.
template <typename Widget>
Base_Widget* GUI_Root::Create(const std::string& parentName, const std::string& widgetName, const TGuiRect& rect,
                              bool reports, bool shown)
{
    Base_Widget* parentWidget = FindByName(parentName);
    if (!parentWidget) {
        return nullptr;
    }
    auto made = std::make_unique<Widget>();
    Base_Widget* widget = made.get();
    parentWidget->AddChild(std::move(made));
    widget->SetName(widgetName);
    widget->ApplySkin(skin);
    widget->SetPosition(rect.x, rect.y);
    widget->SetSize(rect.width, rect.height);
    // The caption starts empty. The loaders set the described caption afterwards.
    widget->SetText("");
    if (shown) {
        widget->Show();
    } else {
        widget->Hide();
    }
    if (reports) {
        widget->SetCommandTarget(&g_GuiCommand);
    }
    return widget;
}

// Windows always go straight under the root and need no parent lookup. Unlike Create, they are
// named and skinned before being added, are always shown, and get no command target.
Base_Widget* GUI_Root::CreateWindow(const std::string& windowName, const TGuiRect& rect)
{
    auto made = std::make_unique<GUI_Window>();
    Base_Widget* window = made.get();
    window->SetName(windowName);
    window->ApplySkin(skin);
    AddChild(std::move(made));
    window->SetPosition(rect.x, rect.y);
    window->SetSize(rect.width, rect.height);
    window->SetText("");
    window->Show();
    return window;
}

// clang-format off
Base_Widget* GUI_Root::CreateButton(const std::string& p, const std::string& n, const TGuiRect& r) { return Create<GUI_Button>(p, n, r, true); }
Base_Widget* GUI_Root::CreateCheckBox(const std::string& p, const std::string& n, const TGuiRect& r) { return Create<GUI_CheckBox>(p, n, r, true); }
Base_Widget* GUI_Root::CreateWinButton(const std::string& p, const std::string& n, const TGuiRect& r) { return Create<GUI_WinButton>(p, n, r, true); }
Base_Widget* GUI_Root::CreateStatic(const std::string& p, const std::string& n, const TGuiRect& r) { return Create<GUI_Static>(p, n, r, true); }
Base_Widget* GUI_Root::CreateSlider(const std::string& p, const std::string& n, const TGuiRect& r) { return Create<GUI_Slider>(p, n, r, true); }
Base_Widget* GUI_Root::CreateScrollBar(const std::string& p, const std::string& n, const TGuiRect& r) { return Create<GUI_ScrollBar>(p, n, r, true); }
Base_Widget* GUI_Root::CreateListBox(const std::string& p, const std::string& n, const TGuiRect& r) { return Create<GUI_ListBox>(p, n, r, true); }
Base_Widget* GUI_Root::CreateComboBox(const std::string& p, const std::string& n, const TGuiRect& r) { return Create<GUI_ComboBox>(p, n, r, true); }
// Of these makers, only the panel, tab control and tab sheet pass false for reports. The tab sheet
// is also made hidden.
Base_Widget* GUI_Root::CreatePanel(const std::string& p, const std::string& n, const TGuiRect& r) { return Create<GUI_Panel>(p, n, r, false); }
Base_Widget* GUI_Root::CreateTabControl(const std::string& p, const std::string& n, const TGuiRect& r) { return Create<GUI_TabControl>(p, n, r, false); }
Base_Widget* GUI_Root::CreateTabSheet(const std::string& p, const std::string& n, const TGuiRect& r) { return Create<GUI_TabSheet>(p, n, r, false, false); }
Base_Widget* GUI_Root::CreateEditBox(const std::string& p, const std::string& n, const TGuiRect& r) { return Create<GUI_EditBox>(p, n, r, true); }
Base_Widget* GUI_Root::CreateRollout(const std::string& p, const std::string& n, const TGuiRect& r) { return Create<GUI_Rollout>(p, n, r, true); }
Base_Widget* GUI_Root::CreateRolloutCollector(const std::string& p, const std::string& n, const TGuiRect& r) { return Create<GUI_RolloutCollector>(p, n, r, true); }
Base_Widget* GUI_Root::CreateTreeList(const std::string& p, const std::string& n, const TGuiRect& r) { return Create<GUI_TreeList>(p, n, r, true); }
// clang-format on

// ---- description files --------------------------------------------------------------------

namespace {

// The file's description, or nothing when it cannot be read or is refused.
template <typename Reader>
bool ReadDescription(const std::string& path, Reader read, TGuiDescription& description)
{
    std::string bytes;
    // A file that cannot be read returns false without a log entry and leaves description
    // untouched.
    if (platform::ReadWholeFile(path, bytes) != platform::ReadResult::Ok) {
        return false;
    }
    // The reader turns the bytes into a Parsed result. When it refuses them, the reason is logged
    // and nothing is assigned.
    Parsed<TGuiDescription> parsed = read(BytesOf(bytes));
    if (!parsed) {
        g_Log.Write("GUI file %s not used: %s", path.c_str(), parsed.Reason().c_str());
        return false;
    }
    description = std::move(parsed.Value());
    return true;
}

}  // namespace

// Every top-level entry becomes a window under the root whatever its class. Its children are then
// made inside it, found by the entry's name.
void GUI_Root::LoadWindows(const std::string& path)
{
    TGuiDescription description;
    if (!ReadDescription(path, ReadGuiWindowFile, description)) {
        return;
    }
    for (const TGuiWidgetDescription& entry : description.widgets) {
        Base_Widget* window = CreateWindow(entry.name, entry.rect.Normalised());
        window->SetText(entry.caption);
        // CreateWindow shows a new window, so a loaded window is hidden here until something shows
        // it.
        window->Hide();
        CreateEntries(entry.children, entry.name);
    }
}

// Each top-level entry becomes a rollout collector under parentName, and its children are made
// inside it by name.
void GUI_Root::LoadRolloutFile(const std::string& path, const std::string& parentName)
{
    TGuiDescription description;
    if (!ReadDescription(path, ReadGuiRolloutFile, description)) {
        return;
    }
    for (const TGuiWidgetDescription& entry : description.widgets) {
        CreateRolloutCollector(parentName, entry.name, entry.rect.Normalised());
        // The collector is looked up by name rather than taken from the return value. A widget
        // already bearing that name gets the caption and is hidden even when the parent was
        // missing and nothing was made.
        if (Base_Widget* collector = FindByName(entry.name)) {
            collector->SetText(entry.caption);
            collector->Hide();
        }
        // Children are attempted under the entry's name whether or not a collector was made.
        CreateEntries(entry.children, entry.name);
    }
}

void GUI_Root::CreateEntries(const std::vector<TGuiWidgetDescription>& entries, const std::string& parentName)
{
    // Entries are made in file order. Each parent exists before its children look it up by name.
    for (const TGuiWidgetDescription& entry : entries) {
        CreateEntry(entry, parentName);
    }
}

void GUI_Root::CreateEntry(const TGuiWidgetDescription& entry, const std::string& parentName)
{
    const TGuiRect rect = entry.rect.Normalised();
    using Maker = Base_Widget* (GUI_Root::*)(const std::string&, const std::string&, const TGuiRect&);
    // The class chooses which maker is called through this member function pointer.
    Maker make = nullptr;
    switch (entry.widgetClass) {
    case TGuiWidgetClass::Static: make = &GUI_Root::CreateStatic; break;
    case TGuiWidgetClass::Button: make = &GUI_Root::CreateButton; break;
    case TGuiWidgetClass::WinButton: make = &GUI_Root::CreateWinButton; break;
    case TGuiWidgetClass::CheckBox: make = &GUI_Root::CreateCheckBox; break;
    case TGuiWidgetClass::Slider: make = &GUI_Root::CreateSlider; break;
    case TGuiWidgetClass::ScrollBar: make = &GUI_Root::CreateScrollBar; break;
    case TGuiWidgetClass::ListBox: make = &GUI_Root::CreateListBox; break;
    case TGuiWidgetClass::TreeList: make = &GUI_Root::CreateTreeList; break;
    case TGuiWidgetClass::ComboBox: make = &GUI_Root::CreateComboBox; break;
    case TGuiWidgetClass::EditBox: make = &GUI_Root::CreateEditBox; break;
    case TGuiWidgetClass::TabControl: make = &GUI_Root::CreateTabControl; break;
    case TGuiWidgetClass::Panel: make = &GUI_Root::CreatePanel; break;
    case TGuiWidgetClass::Rollout: make = &GUI_Root::CreateRollout; break;
    case TGuiWidgetClass::RolloutCollector: make = &GUI_Root::CreateRolloutCollector; break;
    // A window entry makes nothing here and returns before its children.
    case TGuiWidgetClass::Window: return;  // only at the top of a window file
    }
    (this->*make)(parentName, entry.name, rect);
    // Fields go to the widget of that name wherever it is, even when this entry made none.
    Base_Widget* widget = FindByName(entry.name);
    // Only statics, buttons and scroll bars take these flags or a mode. Every class gets the image
    // and caption below.
    if (widget) {
        if (entry.widgetClass == TGuiWidgetClass::Static) {
            widget->SetCentred(entry.centred);
            widget->SetFramed(entry.framed);
            widget->SetHasImage(entry.hasImage);
        } else if (entry.widgetClass == TGuiWidgetClass::Button) {
            widget->SetCentred(entry.centred);
            widget->SetMode(entry.mode);
        } else if (entry.widgetClass == TGuiWidgetClass::ScrollBar) {
            widget->SetMode(entry.mode);
        }
        // An empty image name leaves the widget's image as it is.
        if (!entry.image.empty()) {
            widget->SetImage(g_TextureManager.Load(entry.image, "", false));
        }
        // The caption is set last, replacing the empty text that Create set.
        widget->SetText(entry.caption);
    }
    // Nesting is handled by recursion: CreateEntries calls CreateEntry for each child under this
    // entry's name.
    if (entry.HasBlock()) {
        CreateEntries(entry.children, entry.name);
    }
}
