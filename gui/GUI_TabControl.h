#pragma once
// Pages with a strip of tabs along the top: a press on a tab shows its page (its children are
// the pages) and hides the others. When there are more tabs than the strip shows, the two
// arrows at its right end scroll the tabs by one.

#include "gui/Base_Widget.h"

class GUI_TabControl : public Base_Widget {
public:
    enum Arrow : int32_t { kNoArrow = 0, kLeftArrow = 1, kRightArrow = 2 };

    const char* GetTypeName() const override { return "TabControl"; }
    bool ApplySkin(GUI_Skin& skin) override;
    void SetWidth(float w) override;
    void SetSize(float w, float h) override;
    // The new page is hidden unless it is the chosen one.
    bool AddChild(std::unique_ptr<Base_Widget> child) override;

    void OnLeftDown(float px, float py) override;
    void OnLeftUp(float px, float py) override;
    void Draw(GUI_Skin& skin) override;

    // Shows the page and hides the others; out of range: nothing.
    void SelectTab(int index);
    int SelectedTab() const { return selectedTab; }
    int TabCount() const { return ChildCount(); }

    bool pressed = false;
    int32_t selectedTab = 0;
    int32_t firstVisibleTab = 0;
    int32_t visibleTabCount = 2;
    float tabHeight = 0.0f, arrowWidth = 0.0f;
    float textSize = 0.0225f;
    float tabWidth = 100.0f / kGuiVirtualWidth;
    int32_t pressedArrow = kNoArrow;

private:
    void ShowSelectedPage();
    void CountVisibleTabs();
    // The press fell in the tab strip: scroll the tabs or choose one.
    void PressStrip(float fromLeft);
};
