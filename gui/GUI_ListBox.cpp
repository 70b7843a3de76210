/*
 * Runs the list box. ApplySkin makes a vertical scroll bar as child 0, and Relayout fits it to the
 * right edge with one step per row that does not fit. The scroll position is the first row shown.
 * Each press and wheel turn goes through Pick, which reports only a change.
 */
#include "gui/GUI_ListBox.h"

#include <cmath>

#include "gui/GUI_ScrollBar.h"
#include "gui/GuiWidgetLook.h"

namespace {

constexpr int kBackground = 22;
constexpr int kFrame = 23;
constexpr int kSelectedRow = 24;

}  // namespace

bool GUI_ListBox::ApplySkin(GUI_Skin& skin)
{
    rowHeight = 0.03f;
    DeleteChildren();
    auto bar = std::make_unique<GUI_ScrollBar>();
    bar->ApplySkin(skin);
    bar->SetMode(GUI_ScrollBar::kVertical);
    bar->Show();
    AddChild(std::move(bar));
    Relayout();
    return true;
}

GUI_ScrollBar* GUI_ListBox::ScrollBar() const { return dynamic_cast<GUI_ScrollBar*>(ChildAt(0)); }

int GUI_ListBox::FirstRow() const { return ScrollBar() ? ScrollBar()->GetScrollPos() : 0; }

void GUI_ListBox::Relayout()
{
    GUI_ScrollBar* bar = ScrollBar();
    if (!bar) {
        return;
    }
    bar->SetPosition(width - bar->arrowSize, 0.0f);
    bar->SetSize(bar->arrowSize, height);
    // Half a row is taken off before truncating: height 0.2 and rowHeight 0.03 give 6.67 − 0.5 → 6
    // rows, so 10 items leave 4 hidden.
    const int hiddenRows = items.Count() - int(height / rowHeight - 0.5f);
    const int firstRow = bar->GetScrollPos();
    if (hiddenRows < 1) {
        // Everything fits: the rows are shown from the first.
        bar->SetRange(0);
        bar->Hide();
        return;
    }
    // The view stays where it was as far as the new range allows.
    bar->SetRange(hiddenRows);
    bar->SetScrollPos(firstRow);
    bar->Show();
}

void GUI_ListBox::AddItem(const std::string& item)
{
    items.Add(item);
    Relayout();
}

void GUI_ListBox::RemoveItem(int index)
{
    items.Remove(index, selected);
    Relayout();
}

void GUI_ListBox::SetSelected(int index)
{
    if (items.Holds(index)) {
        selected = index;
    }
}

void GUI_ListBox::ClearItems()
{
    items.Clear();
    selected = -1;
    Relayout();
}

void GUI_ListBox::SetWidth(float w)
{
    width = w;
    Relayout();
}

void GUI_ListBox::SetHeight(float h)
{
    height = h;
    Relayout();
}

void GUI_ListBox::SetSize(float w, float h)
{
    width = w;
    height = h;
    Relayout();
}

bool GUI_ListBox::OnVisibleScrollBar(float px, float py) const
{
    const GUI_ScrollBar* bar = ScrollBar();
    return bar && bar->IsVisible() && bar->HitTest(px, py);
}

void GUI_ListBox::Pick(int index)
{
    // Negative or unchanged picks report nothing.
    if (index < 0 || index == selected) {
        return;
    }
    selected = index;
    Report(9);
}

void GUI_ListBox::OnLeftDown(float px, float py)
{
    // Off the bar, the row under the pointer is picked, clamped to the items, and the pointer is
    // held until release.
    if (!OnVisibleScrollBar(px, py)) {
        float ax = 0.0f, ay = 0.0f;
        GetAbsolutePosition(ax, ay);
        Pick(items.Clamp(FirstRow() + int((py - ay) / rowHeight)));
        SetCapture(this);
    }
    Base_Widget::OnLeftDown(px, py);
}

void GUI_ListBox::OnLeftUp(float px, float py)
{
    ReleaseCapture(this);
    Base_Widget::OnLeftUp(px, py);
}

// A positive step moves the pick up: selected 5 and one step give 4.
void GUI_ListBox::OnWheel(float steps) { Pick(items.Clamp(selected - int(steps))); }

void GUI_ListBox::Draw(GUI_Skin& skin)
{
    const TGuiRect area = GuiScreenRect(*this);
    const TGuiRect clip = GetClipRect(false);
    const D3DCOLOR white = GuiColour(kGuiWhite, alpha);
    const int firstRow = FirstRow();
    skin.DrawElement(kBackground, clip, area, white, kDepth);
    if (selected >= firstRow) {
        const TGuiRect row{area.x, area.y + float(selected - firstRow) * rowHeight, width, rowHeight};
        skin.DrawElement(kSelectedRow, clip, row, white, kDepth);
    }
    skin.DrawElement(kFrame, clip, area, white, kDepth);
    for (int i = firstRow; i < items.Count(); ++i) {
        const float rowY = area.y + float(i - firstRow) * rowHeight;
        // Stops at the first row starting below the clip.
        if (rowY > clip.y + clip.height) {
            break;
        }
        const uint32_t rgb = i == selected ? kGuiSelectedTextRgb : kGuiTextRgb;
        skin.DrawText(items.At(i), clip, area.x + 1.0f / 256.0f, rowY, kGuiListTextSize, GuiColour(rgb, alpha), false,
                      kDepth);
    }
}

bool GUI_ListBox::ItemScreenRect(const std::string& entry, TGuiRect& row) const
{
    TGuiRect area = GuiScreenRect(*this);
    if (const GUI_ScrollBar* bar = ScrollBar(); bar && bar->IsVisible()) {
        area.width -= bar->width;  // the rows end where the scroll bar begins
    }
    return items.RowRect(entry, FirstRow(), area, rowHeight, row);
}
