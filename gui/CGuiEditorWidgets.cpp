/*
 * Implements the editor-facing widget interface on g_GuiRoot, addressing every widget by name.
 * Builders create widgets under a named parent. Value accessors forward straight to the root. The
 * event questions compare the root's latched event with a widget name and a kind, so they answer
 * true only while that event is latched. Create-node buttons are recorded with their type index so
 * that ActivatedCreateType can map a click back to a node type. ChooseFile runs the platform
 * dialog and splits its answer with SplitChosenFile.
 */
#include "gui/CGuiEditorWidgets.h"

#include <filesystem>

#include "gui/GUI_EditBox.h"
#include "gui/GUI_Root.h"
#include "gui/GUI_TabControl.h"
#include "gui/GuiPalette.h"
#include "media/image/CTextureManager.h"
#include "platform/Paths.h"
#include "platform/UiServices.h"

namespace {

// Property types and the widget each is edited with.
enum PropertyType { kBool = 0, kInt = 1, kFloat = 2, kText = 3, kColour = 4, kFile = 8 };
// Edit-box modes for numbers typed into property rows.
constexpr int32_t kEditAnything = 0;
constexpr int32_t kEditSignedDecimal = 2;
constexpr int32_t kEditUnsignedInteger = 5;

// Event kinds the widgets raise.
constexpr int kClicked = 2;
// Compared against the root's latched event; kClicked and kEnter match GUI_Button's left-press and
// Enter kinds.
constexpr int kEnter = 5;
constexpr int kValueChanged = 8;
constexpr int kSelectionChanged = 9;
constexpr int kChoiceChanged = 10;

// The create-node buttons: 75 x 26 virtual pixels, in a row 80 apart from 10 in, 4 down.
constexpr float kCreateButtonWidth = 75.0f / kGuiVirtualWidth;
constexpr float kCreateButtonHeight = 26.0f / kGuiVirtualHeight;
constexpr float kCreateButtonTop = 4.0f / kGuiVirtualHeight;
constexpr float kCreateButtonLeft = 10.0f / kGuiVirtualWidth;
// Dividing by the virtual size turns pixels into screen fractions: the third button on a page
// (column 2) starts at (10 + 160) / kGuiVirtualWidth.
constexpr float kCreateButtonStep = 80.0f / kGuiVirtualWidth;

TGuiRect Rect(float x, float y, float width, float height) { return TGuiRect{x, y, width, height}; }

}  // namespace

// ---- building -----------------------------------------------------------------------------------

void CGuiEditorWidgets::LoadPanelFile(const char* file, const char* parent)
{
    g_GuiRoot.LoadRolloutFile(platform::NativePath(file), parent);
}

std::string CGuiEditorWidgets::CreatePage(const std::string& category)
{
    auto* tabs = dynamic_cast<GUI_TabControl*>(g_GuiRoot.FindByName(kCreateTabs));
    if (!tabs) {
        return "";
    }
    // Pages are matched by caption, not by name, and the first page with that caption wins.
    for (int i = 0; i < tabs->TabCount(); ++i) {
        Base_Widget* page = tabs->ChildAt(i);
        if (page->GetText() == category) {
            return page->GetName();
        }
    }
    // The new page is numbered by the tab count before it is made: with 3 tabs it becomes
    // "NDPTabSheet3". The name is returned even when creation fails, and the caller's FindByName
    // then finds nothing.
    const std::string name = "NDPTabSheet" + std::to_string(tabs->TabCount());
    if (Base_Widget* page =
            g_GuiRoot.CreateTabSheet(kCreateTabs, name, Rect(0, 0, tabs->GetWidth(), tabs->GetHeight()))) {
        page->SetText(category);
    }
    return name;
}

void CGuiEditorWidgets::AddCreateNodeButton(const char* category, const char* label, int typeIndex)
{
    const std::string page = CreatePage(category);
    Base_Widget* pageWidget = g_GuiRoot.FindByName(page);
    if (!pageWidget) {
        return;
    }
    // The page's child count is the column, so buttons fill the row left to right: a page that
    // already has 3 children puts the next button at 10 + 240 = 250 virtual pixels.
    const int column = pageWidget->ChildCount();
    // Numbered across all pages by the count of recorded buttons, so names stay distinct between
    // pages until ClearCreateButtons resets the count.
    const std::string name = "NDP_Button" + std::to_string(createButtons_.size());
    const TGuiRect rect = Rect(kCreateButtonLeft + kCreateButtonStep * float(column), kCreateButtonTop,
                               kCreateButtonWidth, kCreateButtonHeight);
    if (Base_Widget* button = g_GuiRoot.CreateButton(page, name, rect)) {
        button->SetText(label);
        button->SetCentred(true);
        createButtons_.push_back({name, typeIndex});
    }
}

int CGuiEditorWidgets::ActivatedCreateType() const
{
    // The first recorded button with a click or an Enter wins, so at most one type is returned per
    // call.
    for (const CreateButton& button : createButtons_) {
        if (g_GuiRoot.IsEvent(button.name, kClicked) || g_GuiRoot.IsEvent(button.name, kEnter)) {
            return button.typeIndex;
        }
    }
    return -1;
}

void CGuiEditorWidgets::CreateRollout(const char* name, const char* parent, float x, float y, float width, float height,
                                      const char* caption)
{
    if (Base_Widget* rollout = g_GuiRoot.CreateRollout(parent, name, Rect(x, y, width, height))) {
        rollout->SetText(caption);
    }
}

void CGuiEditorWidgets::SetRolloutHeight(const char* name, float height) { g_GuiRoot.SetHeightOf(name, height); }

void CGuiEditorWidgets::CreateLabel(const char* name, const char* parent, float x, float y, float width, float height,
                                    const char* text)
{
    if (Base_Widget* label = g_GuiRoot.CreateStatic(parent, name, Rect(x, y, width, height))) {
        label->SetText(text);
    }
}

void CGuiEditorWidgets::CreatePropertyWidget(int propertyType, const char* name, const char* parent, float x, float y,
                                             float width, float height)
{
    const TGuiRect rect = Rect(x, y, width, height);
    // Captures parent, name and rect by reference; each number row starts out showing "0".
    auto editBox = [&](int32_t mode) {
        if (Base_Widget* box = g_GuiRoot.CreateEditBox(parent, name, rect)) {
            box->SetMode(mode);
            box->SetText("0");
        }
    };
    // Types not listed here, 5 to 7 among them, create no widget.
    switch (propertyType) {
    case kBool: g_GuiRoot.CreateCheckBox(parent, name, rect); break;
    case kInt: editBox(kEditUnsignedInteger); break;
    case kFloat: editBox(kEditSignedDecimal); break;
    case kText: editBox(kEditAnything); break;
    case kColour:
        if (Base_Widget* swatch = g_GuiRoot.CreateStatic(parent, name, rect)) {
            // A colour property is an image-flagged static; SetColour and GetColour read and write
            // its colour.
            swatch->SetHasImage(true);
        }
        break;
    case kFile:
        if (Base_Widget* button = g_GuiRoot.CreateButton(parent, name, rect)) {
            button->SetCentred(true);
        }
        break;
    default: break;
    }
}

// ---- values -------------------------------------------------------------------------------------

void CGuiEditorWidgets::ShowPanel(const char* name, bool show) { g_GuiRoot.ShowWidget(name, show); }
void CGuiEditorWidgets::SetText(const char* widget, const char* text) { g_GuiRoot.SetTextOf(widget, text); }
std::string CGuiEditorWidgets::GetText(const char* widget) { return g_GuiRoot.GetTextOf(widget); }
void CGuiEditorWidgets::SetChecked(const char* widget, bool checked) { g_GuiRoot.SetValueOf(widget, checked ? 1 : 0); }
bool CGuiEditorWidgets::IsChecked(const char* widget) { return g_GuiRoot.GetValueOf(widget) != 0; }
void CGuiEditorWidgets::SetColour(const char* widget, uint32_t argb) { g_GuiRoot.SetColourOf(widget, argb); }

void CGuiEditorWidgets::GetColour(const char* widget, float rgb[3])
{
    const Base_Widget* swatch = g_GuiRoot.FindByName(widget);
    // A missing widget reads as opaque black, giving rgb 0, 0, 0.
    const TGuiColour colour = GuiColourOfArgb(swatch ? swatch->GetColour() : 0xFF000000u);
    rgb[0] = colour.red;
    rgb[1] = colour.green;
    rgb[2] = colour.blue;
}

void CGuiEditorWidgets::ClearList(const char* widget) { g_GuiRoot.ClearItemsOf(widget); }
void CGuiEditorWidgets::AddListItem(const char* widget, const char* text) { g_GuiRoot.AddItemOf(widget, text); }
void CGuiEditorWidgets::SetListSelection(const char* widget, int index) { g_GuiRoot.SetSelectedOf(widget, index); }
int CGuiEditorWidgets::GetListSelection(const char* widget) { return g_GuiRoot.GetSelectedOf(widget); }
void CGuiEditorWidgets::SetSliderPosition(const char* widget, int position)
{
    g_GuiRoot.SetScrollPosOf(widget, position);
}
int CGuiEditorWidgets::GetSliderPosition(const char* widget) { return g_GuiRoot.GetScrollPosOf(widget); }

void CGuiEditorWidgets::SetImage(const char* widget, int textureIndex)
{
    // A negative index passes a default TTextureHandle, clearing the widget's picture.
    g_GuiRoot.SetImageOf(widget, textureIndex < 0 ? TTextureHandle{} : g_TextureManager.HandleFor(textureIndex));
}

// ---- the event being handled --------------------------------------------------------------------

bool CGuiEditorWidgets::TextChanged(const char* widget) { return g_GuiRoot.IsEvent(widget, kEnter); }

bool CGuiEditorWidgets::ColourChosen(const char* widget)
{
    // The picker raises its event under its own name, so the root's ColourSwatch() must also match
    // widget for this swatch to answer true.
    return g_GuiRoot.IsEvent("IDD_ColorPicker", GUI_Root::kColourChanged) && g_GuiRoot.ColourSwatch() == widget;
}

bool CGuiEditorWidgets::ButtonPressed(const char* widget)
{
    // Enter counts as a press, so a button with the keyboard focus can be activated from the
    // keyboard.
    return g_GuiRoot.IsEvent(widget, kClicked) || g_GuiRoot.IsEvent(widget, kEnter);
}

bool CGuiEditorWidgets::SelectionChanged(const char* widget)
{
    // Lists report kind 9 and choice boxes kind 10; either counts as a new selection.
    return g_GuiRoot.IsEvent(widget, kSelectionChanged) || g_GuiRoot.IsEvent(widget, kChoiceChanged);
}

bool CGuiEditorWidgets::SliderMoved(const char* widget) { return g_GuiRoot.IsEvent(widget, kValueChanged); }

// ---- dialogs ------------------------------------------------------------------------------------

void SplitChosenFile(const std::string& path, const std::string& workingFolder, std::string& fileName,
                     std::string& folder)
{
    namespace fs = std::filesystem;
    // lexically_normal removes "." and ".." parts so that the comparison with the working folder
    // sees plain components.
    const fs::path chosen = fs::path(path).lexically_normal();
    fileName = chosen.filename().string();
    fs::path parent = chosen.parent_path();
    // With working "C:/game", parent "C:/game/Data/Models" gives "Data/Models", while "C:/other"
    // gives "../other". An empty result means no relative path exists.
    const fs::path relative = parent.lexically_relative(fs::path(workingFolder).lexically_normal());
    const bool below = !relative.empty() && *relative.begin() != "..";
    if (below) {
        // A file directly in the working folder gives ".", which becomes an empty folder rather
        // than "./".
        parent = relative == "." ? fs::path() : relative;
    }
    folder = parent.generic_string();
    // Appends the trailing '/' ("Data/Models" becomes "Data/Models/"); a root such as "C:/"
    // already ends with one.
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
}

bool CGuiEditorWidgets::ChooseFile(const char* startFolder, std::string& fileName, std::string& folder)
{
    std::string start = startFolder;
    // A leading separator would give the joined path a root of its own, and operator/ would then
    // drop the working folder.
    while (!start.empty() && (start.front() == '\\' || start.front() == '/')) {
        start.erase(start.begin());  // "\Data\..." means below the working folder
    }
    const std::string working = platform::WorkingDirectory();
    platform::FileDialogRequest request;
    request.title = "Open File";
    request.filters = {{"All files (*.*)", "*"}};
    request.folder = (std::filesystem::path(working) / platform::NativePath(start)).string();
    const std::optional<std::string> chosen = platform::OpenFileDialog(request);
    if (!chosen) {
        return false;
    }
    // Made absolute so that the comparison with the working folder in SplitChosenFile holds even
    // for a relative answer.
    const std::filesystem::path absolute = std::filesystem::absolute(*chosen);
    SplitChosenFile(absolute.string(), working, fileName, folder);
    // False when the chosen path ends without a file name.
    return !fileName.empty();
}
