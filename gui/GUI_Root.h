#pragma once
// The one root of the editors' GUI: a widget covering the screen whose children are the top-level
// windows. Once a frame it reads the mouse buttons into pointer calls routed down the tree, and
// it latches the frame's event: the name and kind of the last widget that reported, which the
// editors and the node panels ask about later in the same frame. Widgets are also reached by
// name through it, and a missing name is harmless: setters do nothing and getters give a
// neutral value.

#include <cstdint>
#include <string>
#include <vector>

#include "gui/Base_Widget.h"
#include "gui/GUI_Skin.h"
#include "gui/GuiDescriptionFile.h"
#include "gui/GuiPalette.h"
#include "gui/GuiPointerButtons.h"

// What a frame's GUI update reads.
struct TGuiPointerInput {
    float x = 0.0f, y = 0.0f;  // normalised screen position
    bool leftHeld = false;
    bool rightHeld = false;
    float wheel = 0.0f;  // the mouse wheel's movement this frame
    uint32_t now = 0;    // milliseconds
};

class GUI_Root : public Base_Widget {
public:
    GUI_Root();
    const char* GetTypeName() const override { return "GUI_Root"; }

    // Once, before any window is made: the skin, its picture and the font. False when the skin
    // could not be read (the GUI then draws its text but no elements).
    bool Init();
    // The whole GUI over the frame, blended, after the scene.
    void Render();

    // The frame's pointer calls, from the engine's mouse and clock.
    void Update(const float* pointer, bool processButtons);
    void UpdateWith(const TGuiPointerInput& input, bool processButtons);
    // The focus owner's keys, once a frame after the scene has had the pointer.
    void ProcessFocusKeys();

    // The latched event.
    bool IsEvent(const std::string& widgetName, int kind) const;
    void Latch(const std::string& widgetName, int kind);
    const std::string& EventName() const { return eventName_; }
    int EventKind() const { return eventKind_; }

    // Whether the pointer belongs to the GUI rather than the 3D view: over a visible window or an
    // open combo box's list reaching out of it, or while a widget holds the capture or a dialog
    // is open.
    bool IsPointerOverGUI(float px, float py) const;
    void SetModalByName(const std::string& widgetName, bool on);

    // ---- widgets by name ----------------------------------------------------------------
    void SetTextOf(const std::string& widgetName, const std::string& value);
    std::string GetTextOf(const std::string& widgetName);
    void SetXOf(const std::string& widgetName, float value);
    void SetYOf(const std::string& widgetName, float value);
    void SetHeightOf(const std::string& widgetName, float value);
    float GetWidthOf(const std::string& widgetName);
    float GetHeightOf(const std::string& widgetName);
    void SetImageOf(const std::string& widgetName, const TTextureHandle& image);
    void SetHasImageOf(const std::string& widgetName, bool on);
    void SetModalOf(const std::string& widgetName, bool on);
    void ShowWidget(const std::string& widgetName, bool on);
    bool IsVisibleOf(const std::string& widgetName);
    void SetModeOf(const std::string& widgetName, int32_t value);
    void SetValueOf(const std::string& widgetName, int32_t value);
    int32_t GetValueOf(const std::string& widgetName);
    void SetCentredOf(const std::string& widgetName, bool on);
    void SetRangeOf(const std::string& widgetName, int range);
    void SetScrollPosOf(const std::string& widgetName, int position);
    int GetScrollPosOf(const std::string& widgetName);
    void AddItemOf(const std::string& widgetName, const std::string& item);
    std::string GetItemOf(const std::string& widgetName, int index);
    int ItemCountOf(const std::string& widgetName);
    int GetSelectedOf(const std::string& widgetName);
    void SetSelectedOf(const std::string& widgetName, int index);
    void ClearItemsOf(const std::string& widgetName);
    void AddFolderOf(const std::string& widgetName, const std::string& path);
    bool RenameFolderOf(const std::string& widgetName, const std::string& path, const std::string& newName);
    bool IsExpandedOf(const std::string& widgetName, const std::string& path);
    void SetExpandedOf(const std::string& widgetName, const std::string& path, int state);
    void AddTreeItemOf(const std::string& widgetName, const std::string& folderPath, const std::string& itemName,
                       int32_t id);
    void RemoveFolderOf(const std::string& widgetName, const std::string& path);
    bool GetTreeSelectionOf(const std::string& widgetName, std::string& itemName, std::string& folderPath, int32_t& id);
    void RemoveTreeItemOf(const std::string& widgetName, const std::string& itemName, const std::string& folderPath);
    void BeginWalkOf(const std::string& widgetName, const std::string& path);
    bool NextEntryOf(const std::string& widgetName, std::string& itemName, std::string& folderPath, int32_t& id);
    void SetColourOf(const std::string& widgetName, uint32_t argb);
    void SetFocusOf(const std::string& widgetName, bool on);
    int ChildCountOf(const std::string& widgetName);
    void FocusFirstOf(const std::string& widgetName);

    // ---- making widgets -----------------------------------------------------------------
    // Each makes its widget under the widget named `parentName` (nothing without one), named,
    // skinned, placed (normalised units), with empty text, shown (a tab sheet hidden) and
    // reporting to the root's command target (panels, tab controls and tab sheets report
    // nothing). The new widget, or null.
    Base_Widget* CreateWindow(const std::string& name, const TGuiRect& rect);
    Base_Widget* CreateButton(const std::string& parentName, const std::string& name, const TGuiRect& rect);
    Base_Widget* CreateCheckBox(const std::string& parentName, const std::string& name, const TGuiRect& rect);
    Base_Widget* CreateWinButton(const std::string& parentName, const std::string& name, const TGuiRect& rect);
    Base_Widget* CreateStatic(const std::string& parentName, const std::string& name, const TGuiRect& rect);
    Base_Widget* CreateSlider(const std::string& parentName, const std::string& name, const TGuiRect& rect);
    Base_Widget* CreateScrollBar(const std::string& parentName, const std::string& name, const TGuiRect& rect);
    Base_Widget* CreateListBox(const std::string& parentName, const std::string& name, const TGuiRect& rect);
    Base_Widget* CreateComboBox(const std::string& parentName, const std::string& name, const TGuiRect& rect);
    Base_Widget* CreatePanel(const std::string& parentName, const std::string& name, const TGuiRect& rect);
    Base_Widget* CreateTabControl(const std::string& parentName, const std::string& name, const TGuiRect& rect);
    Base_Widget* CreateTabSheet(const std::string& parentName, const std::string& name, const TGuiRect& rect);
    Base_Widget* CreateEditBox(const std::string& parentName, const std::string& name, const TGuiRect& rect);
    Base_Widget* CreateRollout(const std::string& parentName, const std::string& name, const TGuiRect& rect);
    Base_Widget* CreateRolloutCollector(const std::string& parentName, const std::string& name, const TGuiRect& rect);
    Base_Widget* CreateTreeList(const std::string& parentName, const std::string& name, const TGuiRect& rect);

    // The windows of a window file, each hidden until the editor shows it. A file that cannot be
    // read makes nothing; a refused one makes nothing and its reason goes to the log.
    void LoadWindows(const std::string& path);
    // The rollout collectors of a rollout file under the widget named `parentName`, hidden.
    void LoadRolloutFile(const std::string& path, const std::string& parentName);

    // ---- dialogs ------------------------------------------------------------------------
    // Opens the text-input dialog with `caption`, the edit box holding `text` in edit mode
    // `mode`, modal. When it is confirmed the root raises "IDD_EditBoxWin" kind 12 and the text
    // is TextInputResult(); cancelled, it just closes. The root keeps the text itself rather
    // than writing into a caller's buffer that may be gone by then.
    void OpenTextInput(const std::string& caption, const std::string& initialText, int32_t editMode);
    const std::string& TextInputResult() const { return textInputResult_; }
    static constexpr int kTextInputConfirmed = 12;

    // Opens the colour dialog on `colour`, modal. The root raises "IDD_ColorPicker" kind 8
    // whenever the picked colour changes (PickedColour() gives it): Ok keeps it, Cancel goes
    // back to the colour it was opened with (and raises that change too).
    void OpenColourPicker(const TGuiColour& initial);
    TGuiColour PickedColour() const { return pickedColour_; }
    static constexpr int kColourChanged = 8;
    // The same dialog for a colour swatch, which a click on the swatch opens: the swatch shows
    // every change of the pick. The swatch is found by name each time, so it may go meanwhile.
    void OpenColourPickerFor(const std::string& swatchName);
    // The swatch the colour dialog was last opened for ("" when opened for none).
    const std::string& ColourSwatch() const { return colourSwatch_; }

    // 0 none, 1 colour picker open, 2 text input open.
    int dialogState = 0;
    GUI_Skin skin;

private:
    template <typename Widget>
    Base_Widget* Create(const std::string& parentName, const std::string& widgetName, const TGuiRect& rect,
                        bool reports, bool shown = true);
    // An entry of a description file and its block, under `parentName`.
    void CreateEntry(const TGuiWidgetDescription& entry, const std::string& parentName);
    void CreateEntries(const std::vector<TGuiWidgetDescription>& entries, const std::string& parentName);

    void CloseDialog(Base_Widget& dialog);
    void HandleTextInput();
    void HandleColourPicker();
    void ReportColour(const TGuiColour& now);
    // A click on a swatch opens the colour dialog on it.
    void OpenClickedSwatch();

    TGuiColour pickedColour_;
    TGuiColour colourAtOpen_;
    std::string colourSwatch_;

    std::string textInputResult_;
    std::string eventName_;
    int eventKind_ = 0;
    GuiPointerButtons buttons_;
};

// Latches every report into the root's event; the one command target of the widgets the root
// makes.
class CCommand : public GUI_Command {
public:
    void OnCommand(Base_Widget* widget, int kind) override;
};

extern GUI_Root g_GuiRoot;
extern CCommand g_GuiCommand;
