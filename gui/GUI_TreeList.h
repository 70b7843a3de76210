#pragma once
// A folder tree with items, one row each, as the editor's node list: folders open and close by
// their mark, a press picks a row (kind 9 when the pick changed), a double click raises kind 11,
// and a press with Left Shift held drags the picked row into the folder it is let go over.

#include <cstdint>
#include <string>
#include <vector>

#include "gui/Base_Widget.h"
#include "gui/GuiFolderTree.h"

class GUI_ScrollBar;

class GUI_TreeList : public Base_Widget {
public:
    const char* GetTypeName() const override { return "TreeList"; }
    bool ApplySkin(GUI_Skin& skin) override;
    void SetWidth(float w) override;
    void SetHeight(float h) override;
    void SetSize(float w, float h) override;

    void ClearItems() override;
    void AddFolder(const std::string& path) override;
    bool RenameFolder(const std::string& path, const std::string& newName) override;
    bool IsExpanded(const std::string& path) const override;
    void SetExpanded(const std::string& path, int state) override;
    void AddTreeItem(const std::string& folderPath, const std::string& itemName, int32_t id) override;
    void RemoveFolder(const std::string& path) override;
    bool GetTreeSelection(std::string& itemName, std::string& folderPath, int32_t& id) const override;
    void RemoveTreeItem(const std::string& itemName, const std::string& folderPath) override;
    // The walk goes through everything inside the folder, in the order of the rows, expanded
    // or not; it works on what the tree held when it began.
    void BeginWalk(const std::string& path) override;
    bool NextEntry(std::string& itemName, std::string& folderPath, int32_t& id) override;
    virtual void Relayout();
    virtual void DrawRows(GUI_Skin& skin);

    void OnLeftDown(float px, float py) override;
    void OnPointerMove(float px, float py) override;
    void OnLeftUp(float px, float py) override;
    void OnDoubleClick(float px, float py) override;
    void OnWheel(float steps) override;
    void Draw(GUI_Skin& skin) override;

    GUI_ScrollBar* ScrollBar() const;
    const std::vector<TGuiTreeRow>& Rows() const { return rows_; }
    bool IsDragging() const { return drag_.active; }

    float rowHeight = 0.03f;

private:
    // A folder, or an item of it by its key (0: the folder itself).
    struct Pick {
        TGuiFolder* folder = nullptr;
        uint64_t item = 0;
    };
    struct Drag {
        bool active = false;
        Pick what;
        float pointerY = 0.0f;
    };

    int FirstRow() const;
    // The row the pointer height falls on, not limited to the rows there are.
    int RowAt(float py) const;
    int SelectedRow() const;
    Pick PickOf(const TGuiTreeRow& row) const;
    // Picks the row; kind 9 when the pick changed.
    void Select(int row);
    float Indent() const { return rowHeight * 0.75f; }
    // The folder a drop at the pointer goes into; null outside the list.
    TGuiFolder* DropTarget(float px, float py);
    void Drop(float px, float py);
    // Forgets a pick or a drag inside a folder that is about to go.
    void Forget(const TGuiFolder& going);

    GuiFolderTree tree_;
    std::vector<TGuiTreeRow> rows_;
    Pick selection_;
    Drag drag_;
    std::vector<TGuiTreeEntry> walk_;
    size_t walkNext_ = 0;
};
