#pragma once
// A closed box showing the chosen text that a press opens into a drop list below it. While open
// it holds the pointer, so the next press anywhere reaches it: on its scroll bar the press
// scrolls, anywhere else it closes the list, raising kind 10 when the choice changed. Moving
// over the list picks the row under the pointer. The open list is drawn in front and may reach
// outside the box's window.

#include "gui/Base_Widget.h"
#include "gui/GuiItemList.h"

class GUI_ScrollBar;

class GUI_ComboBox : public Base_Widget {
public:
    // The open list's bar and rows lie in front of the widgets around the box.
    static constexpr float kDropDepth = 0.6f;

    const char* GetTypeName() const override { return "ComboBox"; }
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
    // While open, the whole box and its list: the parent does not cut it.
    TGuiRect GetClipRect(bool client) const override;
    // Hidden while open, it closes and lets the pointer go.
    void Hide() override;

    void OnLeftDown(float px, float py) override;
    // A press that comes soon after the one that opened the list is still a press.
    void OnDoubleClick(float px, float py) override { OnLeftDown(px, py); }
    void OnLeftUp(float px, float py) override;
    void OnPointerMove(float px, float py) override;
    void Draw(GUI_Skin& skin) override;

    GUI_ScrollBar* ScrollBar() const;
    bool IsOpen() const { return open; }
    // The box's height without the list.
    float ClosedHeight() const { return open ? height - dropHeight : height; }
    // The open list's rectangle on the screen.
    TGuiRect DropArea() const;

    GuiItemList items;
    float rowHeight = 0.03f;
    float dropHeight = 95.0f / kGuiVirtualHeight;
    bool open = false;
    bool pressed = false;
    int32_t selectionAtOpen = -1;

private:
    void Open();
    void Close();
    int FirstRow() const;
    void DrawDropList(GUI_Skin& skin, const TGuiRect& clip);
};
