#pragma once
// The editor's widget toolkit as the scene's editor-facing code sees it: panel files, property
// rollouts and the create-node buttons are made on the GUI root, values go in and out of widgets
// by name, the event questions read the root's latched event, and the open-file dialog is the
// desktop's. The scene editor installs one as g_EditorWidgets.

#include <string>
#include <vector>

#include "scene/IEditorWidgets.h"

class CGuiEditorWidgets : public IEditorWidgets {
public:
    // The tab control the create-node buttons go into, a tab per category.
    static constexpr const char* kCreateTabs = "IDCP_TypePanel";

    void LoadPanelFile(const char* file, const char* parent) override;
    void AddCreateNodeButton(const char* category, const char* label, int typeIndex) override;
    void CreateRollout(const char* name, const char* parent, float x, float y, float width, float height,
                       const char* caption) override;
    void SetRolloutHeight(const char* name, float height) override;
    void CreateLabel(const char* name, const char* parent, float x, float y, float width, float height,
                     const char* text) override;
    void CreatePropertyWidget(int propertyType, const char* name, const char* parent, float x, float y, float width,
                              float height) override;

    void ShowPanel(const char* name, bool show) override;
    void SetText(const char* widget, const char* text) override;
    std::string GetText(const char* widget) override;
    void SetChecked(const char* widget, bool checked) override;
    bool IsChecked(const char* widget) override;
    void SetColour(const char* widget, uint32_t argb) override;
    void GetColour(const char* widget, float rgb[3]) override;
    void ClearList(const char* widget) override;
    void AddListItem(const char* widget, const char* text) override;
    void SetListSelection(const char* widget, int index) override;
    int GetListSelection(const char* widget) override;
    void SetSliderPosition(const char* widget, int position) override;
    int GetSliderPosition(const char* widget) override;
    void SetImage(const char* widget, int textureIndex) override;

    bool TextChanged(const char* widget) override;
    bool ColourChosen(const char* widget) override;
    bool ButtonPressed(const char* widget) override;
    bool SelectionChanged(const char* widget) override;
    bool SliderMoved(const char* widget) override;

    bool ChooseFile(const char* startFolder, std::string& fileName, std::string& folder) override;

    // The node type whose create button was activated this frame, or -1.
    int ActivatedCreateType() const;
    // Forgets the create buttons (their widgets go with the GUI).
    void ClearCreateButtons() { createButtons_.clear(); }

private:
    struct CreateButton {
        std::string name;
        int typeIndex = -1;
    };
    // The page of the create tabs captioned `category`, made when there is none; "" without tabs.
    std::string CreatePage(const std::string& category);

    std::vector<CreateButton> createButtons_;
};

// What the open-file dialog gives for the file at `path`: its bare name, and its folder with a
// '/' at the end, relative to `workingFolder` when it lies below it (as the nodes keep folders),
// absolute otherwise.
void SplitChosenFile(const std::string& path, const std::string& workingFolder, std::string& fileName,
                     std::string& folder);
