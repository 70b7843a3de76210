/*
 * A tab control whose children are its pages, with a strip of tabs along the top. Each time a page
 * is added or a tab is selected, ShowSelectedPage shows the page at selectedTab and hides the
 * rest. The strip is tabHeight tall. It shows visibleTabCount fixed-width tabs starting at
 * firstVisibleTab, with an arrow pair at its right end that scrolls that start. A press in the
 * strip selects or scrolls and holds the capture until release, which also clears the pressed
 * arrow that Draw shows.
 */
#include "gui/GUI_TabControl.h"

#include <algorithm>

#include "gui/GuiWidgetLook.h"

namespace {

constexpr int kPage = 36;
constexpr int kStrip = 37;
constexpr int kTabChosen = 38;
constexpr int kTab = 39;
constexpr int kArrows = 40;  // 41 with the left arrow pressed, 42 with the right

}  // namespace

bool GUI_TabControl::ApplySkin(GUI_Skin& skin)
{
    // The strip's height and the arrow area's width both come from the arrows element's first
    // piece.
    const TGuiSkinPiece arrows = GuiFirstPiece(skin, kArrows);
    tabHeight = arrows.height;
    arrowWidth = arrows.width;
    tabWidth = 100.0f / kGuiVirtualWidth;
    textSize = 0.0225f;
    GuiApplyInsets(*this, skin, kPage);
    // The strip height is added to the top inset taken from the page element, so that room is kept
    // free above the pages.
    insetTop += tabHeight;
    selectedTab = 0;
    firstVisibleTab = 0;
    // Until a width is set, two tabs count as visible.
    visibleTabCount = 2;
    return true;
}

// Partial tabs are dropped and the arrow area is not subtracted. Example: width 0.5 with tabs of
// 0.125 gives 4.
void GUI_TabControl::CountVisibleTabs() { visibleTabCount = tabWidth > 0.0f ? int(width / tabWidth) : 0; }

void GUI_TabControl::SetWidth(float w)
{
    width = w;
    CountVisibleTabs();
}

void GUI_TabControl::SetSize(float w, float h)
{
    // The width goes through SetWidth so the visible tab count follows it.
    height = h;
    SetWidth(w);
}

bool GUI_TabControl::AddChild(std::unique_ptr<Base_Widget> child)
{
    if (!Base_Widget::AddChild(std::move(child))) {
        return false;
    }
    // The selected page is re-applied after every accepted child, so a newly added page that is
    // not selected starts hidden.
    ShowSelectedPage();
    return true;
}

void GUI_TabControl::ShowSelectedPage()
{
    for (int i = 0; i < ChildCount(); ++i) {
        if (i == selectedTab) {
            ChildAt(i)->Show();
        } else {
            ChildAt(i)->Hide();
        }
    }
}

void GUI_TabControl::SelectTab(int index)
{
    // An index outside the tabs is ignored and the current page stays.
    if (index >= 0 && index < TabCount()) {
        selectedTab = index;
        ShowSelectedPage();
    }
}

void GUI_TabControl::PressStrip(float fromLeft)
{
    // Scrolling stops where the last tab fills the last visible slot. Example: 6 tabs with 4
    // visible gives 2.
    const int lastFirst = std::max(TabCount() - visibleTabCount, 0);
    if (fromLeft >= width - arrowWidth) {
        // The left half of the arrow area scrolls back and the right half scrolls forward, each by
        // one tab.
        const bool back = fromLeft < width - arrowWidth / 2.0f;
        firstVisibleTab = back ? std::max(firstVisibleTab - 1, 0) : std::min(firstVisibleTab + 1, lastFirst);
        pressedArrow = back ? kLeftArrow : kRightArrow;
    } else if (fromLeft < float(visibleTabCount) * tabWidth && TabCount() > 0) {
        // Example: a press 0.3 from the left with tabs of 0.125 lands in slot 2. With
        // firstVisibleTab 1 that selects tab 3, capped at the last tab.
        SelectTab(std::min(int(fromLeft / tabWidth) + firstVisibleTab, TabCount() - 1));
    }
    // The capture is taken even when the press hit neither a tab nor an arrow.
    pressed = true;
    SetCapture(this);
}

void GUI_TabControl::OnLeftDown(float px, float py)
{
    float ax = 0.0f, ay = 0.0f;
    GetAbsolutePosition(ax, ay);
    // Only presses within the strip's rows are handled here. Presses lower down go to the base
    // widget.
    if (py >= ay && py <= ay + tabHeight) {
        PressStrip(px - ax);
        return;
    }
    Base_Widget::OnLeftDown(px, py);
}

void GUI_TabControl::OnLeftUp(float px, float py)
{
    // Releasing clears the arrow look that Draw adds to kArrows.
    pressed = false;
    pressedArrow = kNoArrow;
    ReleaseCapture(this);
    Base_Widget::OnLeftUp(px, py);
}

void GUI_TabControl::Draw(GUI_Skin& skin)
{
    const TGuiRect area = GuiScreenRect(*this);
    const TGuiRect clip = GetClipRect(false);
    const D3DCOLOR white = GuiColour(kGuiWhite, alpha);
    skin.DrawElement(kPage, clip, {area.x, area.y + tabHeight, width, height - tabHeight}, white, kDepth);
    skin.DrawElement(kStrip, clip, {area.x, area.y, width, tabHeight}, white, kDepth);
    // Only tabs in the visible window are drawn, and fewer than visibleTabCount when the tabs run
    // out.
    const int lastShown = std::min(TabCount(), firstVisibleTab + visibleTabCount);
    for (int i = firstVisibleTab; i < lastShown; ++i) {
        const TGuiRect tab{area.x + float(i - firstVisibleTab) * tabWidth, area.y, tabWidth, tabHeight};
        skin.DrawElement(i == selectedTab ? kTabChosen : kTab, clip, tab, white, kDepth);
        // A tab's caption is its page's text.
        skin.DrawTextCentred(ChildAt(i)->GetText(), clip, tab, textSize, GuiColour(kGuiTextRgb, alpha), false, kDepth);
    }
    const TGuiRect arrows{area.x + width - arrowWidth, area.y, arrowWidth, tabHeight};
    // The pressed arrow value is added to kArrows to pick which arrows element is drawn.
    skin.DrawElement(kArrows + pressedArrow, clip, arrows, white, kDepth);
}
