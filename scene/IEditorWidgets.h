#pragma once
// What the scene's editor-facing code needs from the editor's widget toolkit: loading panel
// files, building property rollouts, moving values in and out of widgets by name, asking about
// the event being handled, and the open-file dialog. The scene editor installs its toolkit
// here; the saver and the tools leave it null and every panel operation does nothing.

#include <cstdint>
#include <string>

class IEditorWidgets {
public:
    virtual ~IEditorWidgets() = default;

    // ---- building (scene set-up) --------------------------------------------------------
    // Loads a panel description file as a child of the panel named `parent`.
    virtual void LoadPanelFile(const char* file, const char* parent) = 0;
    // One button per node type in the create-node tab named after its category.
    virtual void AddCreateNodeButton(const char* category, const char* label, int typeIndex) = 0;
    // Sizes are fractions of the screen: x and widths of 1024, y and heights of 768.
    virtual void CreateRollout(const char* name, const char* parent, float x, float y, float width, float height,
                               const char* caption) = 0;
    virtual void SetRolloutHeight(const char* name, float height) = 0;
    virtual void CreateLabel(const char* name, const char* parent, float x, float y, float width, float height,
                             const char* text) = 0;
    // The editing widget for a property type: check box (0), integer edit box (1), decimal edit
    // box (2), text edit box (3), colour swatch (4), file button (8).
    virtual void CreatePropertyWidget(int propertyType, const char* name, const char* parent, float x, float y,
                                      float width, float height) = 0;

    // ---- values -------------------------------------------------------------------------
    virtual void ShowPanel(const char* name, bool show) = 0;
    virtual void SetText(const char* widget, const char* text) = 0;
    virtual std::string GetText(const char* widget) = 0;
    virtual void SetChecked(const char* widget, bool checked) = 0;
    virtual bool IsChecked(const char* widget) = 0;
    // 0xAARRGGBB.
    virtual void SetColour(const char* widget, uint32_t argb) = 0;
    // Red, green and blue in 0..1.
    virtual void GetColour(const char* widget, float rgb[3]) = 0;
    virtual void ClearList(const char* widget) = 0;
    virtual void AddListItem(const char* widget, const char* text) = 0;
    virtual void SetListSelection(const char* widget, int index) = 0;
    virtual int GetListSelection(const char* widget) = 0;
    // Sliders move in whole steps of their own range.
    virtual void SetSliderPosition(const char* widget, int position) = 0;
    virtual int GetSliderPosition(const char* widget) = 0;
    // An image widget showing a texture of the texture manager (-1: none).
    virtual void SetImage(const char* widget, int textureIndex) = 0;

    // ---- the event being handled --------------------------------------------------------
    virtual bool TextChanged(const char* widget) = 0;
    virtual bool ColourChosen(const char* widget) = 0;
    virtual bool ButtonPressed(const char* widget) = 0;
    virtual bool SelectionChanged(const char* widget) = 0;
    virtual bool SliderMoved(const char* widget) = 0;

    // ---- dialogs ------------------------------------------------------------------------
    // The open-file dialog starting in `startFolder`; false when cancelled.
    virtual bool ChooseFile(const char* startFolder, std::string& fileName, std::string& folder) = 0;
};

// The editor's toolkit, or null outside the editor.
extern IEditorWidgets* g_EditorWidgets;

// Shows or hides a node's panel in the editor; true when it is now shown and wants its controls
// filled. Outside the editor nothing shows.
bool ShowEditorPanel(const char* panel, bool show);
