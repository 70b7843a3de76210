/*
 * Runs the combo box. ApplySkin makes a vertical scroll bar as child 0, and Relayout places it
 * under the closed box, showing it only while the list is open and has hidden rows. Open and Close
 * flip `open` and grow or shrink `height` by dropHeight, so the widget's rectangle covers the list
 * while open and ClosedHeight recovers the box. Hovering moves `selected`, and Close compares it
 * with the choice at opening to decide on the report.
 */
#include "gui/GUI_ComboBox.h"

#include "gui/GUI_ScrollBar.h"
#include "gui/GuiWidgetLook.h"

namespace {

// Skin element indices for the closed box's and the open list's parts, passed to DrawElement.
constexpr int kField = 27;
constexpr int kDropButton = 28;
constexpr int kArrowClosed = 29;
constexpr int kArrowOpen = 30;
constexpr int kDropBackground = 31;
constexpr int kDropSelectedRow = 32;
constexpr int kDropFrame = 33;

}  // namespace

bool GUI_ComboBox::ApplySkin(GUI_Skin& skin)
{
    rowHeight = 0.03f;
    dropHeight = 95.0f / kGuiVirtualHeight;
    DeleteChildren();
    auto bar = std::make_unique<GUI_ScrollBar>();
    bar->ApplySkin(skin);
    bar->SetMode(GUI_ScrollBar::kVertical);
    // The bar's depth puts it in front with the rows it scrolls.
    bar->depth = kDropDepth;
    AddChild(std::move(bar));
    Relayout();
    return true;
}

// Null when there is no child 0 or it is not a scroll bar, so each caller checks it.
GUI_ScrollBar* GUI_ComboBox::ScrollBar() const { return dynamic_cast<GUI_ScrollBar*>(ChildAt(0)); }

int GUI_ComboBox::FirstRow() const { return ScrollBar() ? ScrollBar()->GetScrollPos() : 0; }

void GUI_ComboBox::Relayout()
{
    GUI_ScrollBar* bar = ScrollBar();
    if (!bar) {
        return;
    }
    bar->SetPosition(width - bar->arrowSize, ClosedHeight());
    bar->SetSize(bar->arrowSize, dropHeight);
    // Visible rows are rounded to nearest: dropHeight 0.12 and rowHeight 0.03 give 4, so 6 items
    // leave a range of 2.
    const int hiddenRows = items.Count() - int(dropHeight / rowHeight + 0.5f);
    // Read before SetRange so the old position is written back afterwards.
    const int firstRow = bar->GetScrollPos();
    if (hiddenRows < 1) {
        bar->SetRange(0);
        bar->Hide();
        return;
    }
    bar->SetRange(hiddenRows);
    bar->SetScrollPos(firstRow);
    // Only the open list shows its bar.
    if (open) {
        bar->Show();
    } else {
        bar->Hide();
    }
}

void GUI_ComboBox::AddItem(const std::string& item)
{
    items.Add(item);
    Relayout();
}

void GUI_ComboBox::RemoveItem(int index)
{
    items.Remove(index, selected);
    Relayout();
}

void GUI_ComboBox::SetSelected(int index)
{
    if (items.Holds(index)) {
        selected = index;
    }
}

void GUI_ComboBox::ClearItems()
{
    items.Clear();
    selected = -1;
    Relayout();
}

void GUI_ComboBox::SetWidth(float w)
{
    width = w;
    Relayout();
}

void GUI_ComboBox::SetHeight(float h)
{
    // `h` is the closed height; while open, the list's height stays on top so ClosedHeight stays
    // right.
    height = open ? h + dropHeight : h;
    Relayout();
}

void GUI_ComboBox::SetSize(float w, float h)
{
    width = w;
    SetHeight(h);
}

TGuiRect GUI_ComboBox::GetClipRect(bool client) const
{
    if (!open) {
        return Base_Widget::GetClipRect(client);
    }
    return GuiScreenRect(*this);
}

TGuiRect GUI_ComboBox::DropArea() const
{
    TGuiRect area = GuiScreenRect(*this);
    area.y += ClosedHeight();
    area.height = dropHeight;
    return area;
}

void GUI_ComboBox::Open()
{
    // Kept so Close reports only a real change, not every row hovered over.
    selectionAtOpen = selected;
    open = true;
    // Open and Close must alternate: each adds or removes dropHeight once.
    height += dropHeight;
    Relayout();
}

void GUI_ComboBox::Close()
{
    open = false;
    height -= dropHeight;
    Relayout();
    if (selected != selectionAtOpen) {
        Report(10);
    }
}

void GUI_ComboBox::Hide()
{
    // Closing first restores the closed height and gives back the capture taken when the list
    // opened.
    if (open) {
        Close();
        pressed = false;
        ReleaseCapture(this);
    }
    Base_Widget::Hide();
}

void GUI_ComboBox::OnLeftDown(float px, float py)
{
    // Taking the capture sends the next press here from anywhere while the list is open.
    if (!open) {
        Open();
        pressed = true;
        SetCapture(this);
        return;
    }
    const GUI_ScrollBar* bar = ScrollBar();
    // A press on the visible bar goes to the base so the bar can scroll; a press anywhere else
    // closes the list, keeping the hovered choice.
    if (bar && bar->IsVisible() && bar->HitTest(px, py)) {
        Base_Widget::OnLeftDown(px, py);
        return;
    }
    Close();
}

void GUI_ComboBox::OnLeftUp(float px, float py)
{
    pressed = false;
    // The release after the opening press keeps the capture; only a release after closing lets it
    // go.
    if (!open) {
        ReleaseCapture(this);
    }
    // A drag of the list's scroll bar ends here.
    Base_Widget::OnLeftUp(px, py);
}

void GUI_ComboBox::OnPointerMove(float px, float py)
{
    if (open && !capture) {
        const TGuiRect drop = DropArea();
        const GUI_ScrollBar* bar = ScrollBar();
        const float rowsRight = drop.x + width - (bar && bar->IsVisible() ? bar->width : 0.0f);
        const bool overRows = px > drop.x && px < rowsRight && py >= drop.y && py < drop.y + drop.height;
        // FirstRow 2 and a pointer 0.07 below the list's top, with rowHeight 0.03, give row 2 + 2
        // = 4, then kept within the items.
        if (overRows && items.Count() > 0) {
            // The row under the pointer as the rows are drawn, from the top of the list.
            selected = items.Clamp(FirstRow() + int((py - drop.y) / rowHeight));
        }
    }
    Base_Widget::OnPointerMove(px, py);
}

void GUI_ComboBox::Draw(GUI_Skin& skin)
{
    const TGuiRect clip = GetClipRect(false);
    TGuiRect box = GuiScreenRect(*this);
    box.height = ClosedHeight();
    const D3DCOLOR white = GuiColour(kGuiWhite, alpha);
    skin.DrawElement(kField, clip, box, white, kDepth);
    skin.DrawElement(kDropButton, clip, box, white, kDepth);
    skin.DrawElement(open ? kArrowOpen : kArrowClosed, clip, box, white, kDepth);
    // The chosen text, vertically centred in the closed box.
    const float textY = box.y + (box.height - kGuiListTextSize) / 2.0f;
    skin.DrawText(items.At(selected), clip, box.x + 1.0f / 256.0f, textY, kGuiListTextSize,
                  GuiColour(kGuiTextRgb, alpha), false, kDepth);
    if (open) {
        DrawDropList(skin, clip);
    }
}

void GUI_ComboBox::DrawDropList(GUI_Skin& skin, const TGuiRect& clip)
{
    const TGuiRect drop = DropArea();
    const D3DCOLOR white = GuiColour(kGuiWhite, alpha);
    const int firstRow = FirstRow();
    skin.DrawElement(kDropBackground, clip, drop, white, kDropDepth);
    // The highlight is drawn only while the chosen row is in view.
    if (selected >= firstRow) {
        const TGuiRect row{drop.x, drop.y + float(selected - firstRow) * rowHeight, width, rowHeight};
        if (row.y < drop.y + drop.height) {
            skin.DrawElement(kDropSelectedRow, clip, row, white, kDropDepth);
        }
    }
    skin.DrawElement(kDropFrame, clip, drop, white, kDropDepth);
    for (int i = firstRow; i < items.Count(); ++i) {
        const float rowY = drop.y + float(i - firstRow) * rowHeight;
        if (rowY >= drop.y + drop.height) {
            break;
        }
        const uint32_t rgb = i == selected ? kGuiSelectedTextRgb : kGuiTextRgb;
        // Text is cut at the list's rectangle, not at the box's clip.
        skin.DrawText(items.At(i), drop, drop.x + 1.0f / 256.0f, rowY, kGuiListTextSize, GuiColour(rgb, alpha), false,
                      kDropDepth);
    }
}

bool GUI_ComboBox::ItemScreenRect(const std::string& entry, TGuiRect& row) const
{
    if (!open) {
        return false;
    }
    TGuiRect area = DropArea();
    if (const GUI_ScrollBar* bar = ScrollBar(); bar && bar->IsVisible()) {
        area.width -= bar->width;
    }
    return items.RowRect(entry, FirstRow(), area, rowHeight, row);
}
