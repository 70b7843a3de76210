#pragma once
// A list of texts, one a row, with a vertical scroll bar at its right edge while the rows do not
// all fit. A press picks the row under the pointer, the wheel moves the pick; a new pick raises
// kind 9.

#include "gui/Base_Widget.h"
#include "gui/GuiItemList.h"

class GUI_ScrollBar;

class GUI_ListBox : public Base_Widget {
public:
    const char* GetTypeName() const override { return "ListBox"; }
    bool ItemScreenRect(const std::string& entry, TGuiRect& row) const override;
    bool ApplySkin(GUI_Skin& skin) override;
    void AddItem(const std::string& item) override;
    std::string GetItem(int index) const override { return items.At(index); }
    void RemoveItem(int index) override;
    int ItemCount() const override { return items.Count(); }
    int GetSelected() const override { return selected; }
    void SetSelected(int index) override;
    void ClearItems() override;
    void SetWidth(float w) override;
    void SetHeight(float h) override;
    void SetSize(float w, float h) override;
    virtual void Relayout();

    void OnLeftDown(float px, float py) override;
    void OnLeftUp(float px, float py) override;
    void OnWheel(float steps) override;
    void Draw(GUI_Skin& skin) override;

    // The scroll bar, child 0; null before the skin is applied.
    GUI_ScrollBar* ScrollBar() const;
    // The first row shown.
    int FirstRow() const;

    float rowHeight = 0.03f;
    GuiItemList items;

private:
    bool OnVisibleScrollBar(float px, float py) const;
    // Picks the row; kind 9 when the pick changed.
    void Pick(int index);
};
