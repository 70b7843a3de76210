/*
 * Keeps the folder tree in tree_ and a flat copy of its shown rows in rows_, which Relayout
 * rebuilds after every change to the tree or the size. A scroll bar, held as child 0, chooses the
 * first row drawn. A press picks a row, flips a folder at its mark column, or with Left Shift held
 * starts a drag that OnLeftUp drops. The pick and the drag hold a folder pointer and an item key,
 * so removals clear them first. A walk copies the entries once, and NextEntry hands them out in
 * turn.
 */
#include "gui/GUI_TreeList.h"

#include <algorithm>

#include "app/CInput.h"
#include "gui/GUI_ScrollBar.h"
#include "gui/GuiWidgetLook.h"
#include "platform/KeyCodes.h"

namespace {

constexpr int kBackground = 22;
constexpr int kFrame = 23;
constexpr int kSelectedRow = 24;
constexpr int kFolderClosed = 49;
constexpr int kFolderOpen = 50;
constexpr int kFolderIcon = 51;

}  // namespace

bool GUI_TreeList::ApplySkin(GUI_Skin& skin)
{
    // The row height goes back to its default on each skin, and the scroll bar is built anew as
    // child 0, the one ScrollBar looks for.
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

// Null when there is no child 0 or it is not a scroll bar, which is why every caller checks it.
GUI_ScrollBar* GUI_TreeList::ScrollBar() const { return dynamic_cast<GUI_ScrollBar*>(ChildAt(0)); }

int GUI_TreeList::FirstRow() const { return ScrollBar() ? ScrollBar()->GetScrollPos() : 0; }

void GUI_TreeList::Relayout()
{
    // The rows are taken afresh from the tree before the bar is checked, so rows_ stays current
    // even without a scroll bar.
    rows_ = tree_.Rows();
    GUI_ScrollBar* bar = ScrollBar();
    if (!bar) {
        return;
    }
    // The bar stands along the right edge, as wide as its arrows and as high as the list.
    bar->SetPosition(width - bar->arrowSize, 0.0f);
    bar->SetSize(bar->arrowSize, height);
    // Rows that fit are the height over the row height less a half, cut to a whole number. A
    // height of 0.3 with rows of 0.03 fits 9 rows, so 15 rows leave 6 hidden and the bar's range
    // is set to 6.
    const int hiddenRows = int(rows_.size()) - int(height / rowHeight - 0.5f);
    const int firstRow = bar->GetScrollPos();
    // When every row fits, the bar is emptied and hidden, so OnLeftDown treats presses on its area
    // as presses on the rows.
    if (hiddenRows < 1) {
        bar->SetRange(0);
        bar->Hide();
        return;
    }
    // Opening a folder far down keeps the view where it was.
    bar->SetRange(hiddenRows);
    bar->SetScrollPos(firstRow);
    bar->Show();
}

// Each size change relays out, since both the bar's place and the number of hidden rows depend on
// the size.
void GUI_TreeList::SetWidth(float w)
{
    width = w;
    Relayout();
}

void GUI_TreeList::SetHeight(float h)
{
    height = h;
    Relayout();
}

void GUI_TreeList::SetSize(float w, float h)
{
    width = w;
    height = h;
    Relayout();
}

// ---- the tree ---------------------------------------------------------------------------------

void GUI_TreeList::ClearItems()
{
    // The pick, the drag and the walk are emptied with the tree, so NextEntry returns false until
    // a new BeginWalk.
    tree_.Clear();
    selection_ = {};
    drag_ = {};
    walk_.clear();
    Relayout();
}

void GUI_TreeList::AddFolder(const std::string& path)
{
    // AddTreeItem hands its folder path to the same Make and adds the item to the folder it
    // returns.
    tree_.Make(path);
    Relayout();
}

bool GUI_TreeList::RenameFolder(const std::string& path, const std::string& newName)
{
    TGuiFolder* folder = tree_.Find(path);
    // Relayout runs even when the folder is missing or the rename is refused; the result is only
    // reported.
    const bool renamed = folder && tree_.Rename(*folder, newName);
    Relayout();
    return renamed;
}

bool GUI_TreeList::IsExpanded(const std::string& path) const
{
    const TGuiFolder* folder = tree_.Find(path);
    return folder && folder->expanded;
}

void GUI_TreeList::SetExpanded(const std::string& path, int state)
{
    TGuiFolder* folder = tree_.Find(path);
    // A folder without a parent is left as it is, and any nonzero state opens the folder.
    if (folder && folder->parent) {
        folder->expanded = state != 0;
        Relayout();
    }
}

void GUI_TreeList::AddTreeItem(const std::string& folderPath, const std::string& itemName, int32_t id)
{
    tree_.AddItem(tree_.Make(folderPath), itemName, id);
    Relayout();
}

void GUI_TreeList::Forget(const TGuiFolder& going)
{
    // Holds is asked of the pick's and the drag's folders, so a pick of the folder itself or of
    // anything inside it is dropped.
    if (going.Holds(selection_.folder)) {
        selection_ = {};
    }
    if (going.Holds(drag_.what.folder)) {
        drag_ = {};
    }
}

void GUI_TreeList::RemoveFolder(const std::string& path)
{
    TGuiFolder* folder = tree_.Find(path);
    // A missing path or a folder without a parent is ignored.
    if (!folder || !folder->parent) {
        return;
    }
    // The pick and the drag are cleared before Remove, while the folder they may point into still
    // exists.
    Forget(*folder);
    tree_.Remove(*folder);
    Relayout();
}

void GUI_TreeList::RemoveTreeItem(const std::string& itemName, const std::string& folderPath)
{
    TGuiFolder* folder = tree_.Find(folderPath);
    if (!folder) {
        return;
    }
    // Only the first item of that name in the folder goes. The pick and the drag are matched by
    // folder and key, so a same-named item elsewhere stays picked.
    for (size_t i = 0; i < folder->items.size(); ++i) {
        const TGuiTreeItem& item = folder->items[i];
        if (item.name != itemName) {
            continue;
        }
        if (selection_.folder == folder && selection_.item == item.key) {
            selection_ = {};
        }
        if (drag_.what.folder == folder && drag_.what.item == item.key) {
            drag_ = {};
        }
        tree_.RemoveItem(*folder, int(i));
        Relayout();
        return;
    }
}

bool GUI_TreeList::GetTreeSelection(std::string& itemName, std::string& folderPath, int32_t& id) const
{
    // With nothing picked the outputs are left untouched.
    if (!selection_.folder) {
        return false;
    }
    folderPath = selection_.folder->path;
    // A picked folder, or a key no longer among its items, gives an empty name and id 0 while
    // still returning true.
    const int index = selection_.item ? selection_.folder->ItemIndex(selection_.item) : -1;
    itemName = index >= 0 ? selection_.folder->items[size_t(index)].name : std::string();
    id = index >= 0 ? selection_.folder->items[size_t(index)].id : 0;
    return true;
}

void GUI_TreeList::BeginWalk(const std::string& path)
{
    const TGuiFolder* from = tree_.Find(path);
    // An unknown path leaves an empty walk, so the first NextEntry returns false.
    walk_ = from ? tree_.Entries(*from) : std::vector<TGuiTreeEntry>();
    walkNext_ = 0;
}

bool GUI_TreeList::NextEntry(std::string& itemName, std::string& folderPath, int32_t& id)
{
    // Once past the end it keeps returning false until the next BeginWalk.
    if (walkNext_ >= walk_.size()) {
        return false;
    }
    const TGuiTreeEntry& entry = walk_[walkNext_++];
    itemName = entry.name;
    folderPath = entry.folderPath;
    id = entry.id;
    return true;
}

// ---- rows and the pointer ---------------------------------------------------------------------

GUI_TreeList::Pick GUI_TreeList::PickOf(const TGuiTreeRow& row) const
{
    // A folder row has item -1 and becomes key 0; an item row turns its index into the item's key.
    return {row.folder, row.item >= 0 ? row.folder->items[size_t(row.item)].key : 0};
}

int GUI_TreeList::SelectedRow() const
{
    // A linear search that returns -1 when nothing is picked or when the pick has no row among
    // those shown.
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Pick pick = PickOf(rows_[i]);
        if (pick.folder == selection_.folder && pick.item == selection_.item) {
            return int(i);
        }
    }
    return -1;
}

int GUI_TreeList::RowAt(float py) const
{
    float ax = 0.0f, ay = 0.0f;
    GetAbsolutePosition(ax, ay);
    // The height below the list's top is divided by the row height and offset by the first shown
    // row. With rows of 0.03 and first row 4, a press 0.07 below the top gives 4 + 2 = 6.
    return FirstRow() + int((py - ay) / rowHeight);
}

void GUI_TreeList::Select(int row)
{
    if (rows_.empty()) {
        return;
    }
    // Rows out of range are clamped, so a press at row 8 in a list of 5 rows picks row 4.
    // Report(9) only goes out when the pick changes.
    const Pick pick = PickOf(rows_[size_t(std::clamp(row, 0, int(rows_.size()) - 1))]);
    if (pick.folder == selection_.folder && pick.item == selection_.item) {
        return;
    }
    selection_ = pick;
    Report(9);
}

void GUI_TreeList::OnLeftDown(float px, float py)
{
    const GUI_ScrollBar* bar = ScrollBar();
    // Presses on the shown scroll bar go straight to the base class, so they neither pick, flip
    // nor drag.
    if (bar && bar->IsVisible() && bar->HitTest(px, py)) {
        Base_Widget::OnLeftDown(px, py);
        return;
    }
    const int row = RowAt(py);
    // Picking comes first, so a Shift drag carries the row just pressed.
    Select(row);
    if (selection_.folder && g_Input.Key(DIK_LSHIFT, CInput::kHeld)) {
        drag_ = {true, selection_, py};
    } else if (row >= 0 && row < int(rows_.size()) && rows_[size_t(row)].item < 0) {
        TGuiFolder& folder = *rows_[size_t(row)].folder;
        float ax = 0.0f, ay = 0.0f;
        GetAbsolutePosition(ax, ay);
        const float fromLeft = px - ax;
        // Only a press inside the folder's mark column flips it. With rows of 0.03 the indent is
        // 0.0225, so a folder at depth 2 takes presses from 0.045 to 0.0675 from the left.
        if (fromLeft >= float(folder.depth) * Indent() && fromLeft < float(folder.depth + 1) * Indent()) {
            folder.expanded = !folder.expanded;
            Relayout();
        }
    }
    // Capture is taken on each press outside the bar and released in OnLeftUp, whether or not a
    // drag began.
    SetCapture(this);
    Base_Widget::OnLeftDown(px, py);
}

void GUI_TreeList::OnPointerMove(float px, float py)
{
    if (drag_.active) {
        // Only the pointer's height is kept; Draw uses it to mark the drop row.
        drag_.pointerY = py;
    }
    Base_Widget::OnPointerMove(px, py);
}

void GUI_TreeList::OnLeftUp(float px, float py)
{
    if (drag_.active) {
        // The drag is cleared after Drop whether or not anything moved.
        Drop(px, py);
    }
    drag_ = {};
    ReleaseCapture(this);
    Base_Widget::OnLeftUp(px, py);
}

TGuiFolder* GUI_TreeList::DropTarget(float px, float py)
{
    // A release outside the list drops nothing.
    if (!HitTest(px, py)) {
        return nullptr;
    }
    // Onto a folder: into it; onto an item: beside it; below the rows: to the top level.
    const int row = RowAt(py);
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].folder : &tree_.Root();
}

void GUI_TreeList::Drop(float px, float py)
{
    TGuiFolder* target = DropTarget(px, py);
    if (!target) {
        return;
    }
    TGuiFolder& from = *drag_.what.folder;
    // A nonzero key moves that one item; key 0 moves the whole folder.
    if (drag_.what.item) {
        tree_.MoveItem(from, from.ItemIndex(drag_.what.item), *target);
    } else {
        // Refused into itself or into a folder inside it.
        tree_.MoveFolder(from, *target);
    }
    Relayout();
}

void GUI_TreeList::OnDoubleClick(float px, float py)
{
    const GUI_ScrollBar* bar = ScrollBar();
    // A double click on the shown scroll bar raises nothing; anywhere else Report(11) goes out
    // whatever lies under it.
    if (!(bar && bar->IsVisible() && bar->HitTest(px, py))) {
        Report(11);
    }
    Base_Widget::OnDoubleClick(px, py);
}

// A positive step moves the pick up. With nothing picked SelectedRow is -1, so a step of -1 asks
// for row 0 and a step of 1 asks for row -2, which is clamped to row 0 as well.
void GUI_TreeList::OnWheel(float steps) { Select(SelectedRow() - int(steps)); }

// ---- drawing ----------------------------------------------------------------------------------

void GUI_TreeList::Draw(GUI_Skin& skin)
{
    const TGuiRect area = GuiScreenRect(*this);
    const TGuiRect clip = GetClipRect(false);
    const D3DCOLOR white = GuiColour(kGuiWhite, alpha);
    skin.DrawElement(kBackground, clip, area, white, kDepth);
    // Rows are counted from the first shown one, so a pick scrolled above the view gives a
    // negative row and no highlight.
    const int selectedRow = SelectedRow() - FirstRow();
    if (selectedRow >= 0) {
        const TGuiRect row{area.x, area.y + float(selectedRow) * rowHeight, width, rowHeight};
        skin.DrawElement(kSelectedRow, clip, row, white, kDepth);
    }
    if (drag_.active) {
        // Where the dragged row would go: its folder's row, faintly.
        const int target = RowAt(drag_.pointerY) - FirstRow();
        // Only rows that exist are marked; a pointer below them, where a drop goes to the top
        // level, marks nothing.
        if (target >= 0 && target + FirstRow() < int(rows_.size())) {
            const TGuiRect row{area.x, area.y + float(target) * rowHeight, width, rowHeight};
            skin.DrawElement(kSelectedRow, clip, row, GuiColour(kGuiWhite, alpha * 0.5f), kDepth);
        }
    }
    // The frame is drawn after the highlights and before the rows, over the first and under the
    // text.
    skin.DrawElement(kFrame, clip, area, white, kDepth);
    DrawRows(skin);
}

void GUI_TreeList::DrawRows(GUI_Skin& skin)
{
    const TGuiRect area = GuiScreenRect(*this);
    const TGuiRect clip = GetClipRect(false);
    const D3DCOLOR white = GuiColour(kGuiWhite, alpha);
    const int selectedRow = SelectedRow();
    const float indent = Indent();
    for (int i = FirstRow(); i < int(rows_.size()); ++i) {
        const float rowY = area.y + float(i - FirstRow()) * rowHeight;
        // Rows are drawn from the first shown one until a row starts below the clip's bottom.
        if (rowY > clip.y + clip.height) {
            break;
        }
        const TGuiTreeRow& row = rows_[size_t(i)];
        // Text starts one indent in for each level of depth.
        float textX = area.x + float(row.depth) * indent;
        std::string caption;
        if (row.item < 0) {
            // The mark that opens or closes the folder, then the folder icon, then the name.
            const TGuiRect mark{textX, rowY, indent, rowHeight};
            skin.DrawElement(row.folder->expanded ? kFolderOpen : kFolderClosed, clip, mark, white, kDepth);
            const TGuiRect icon{textX + indent, rowY, indent, rowHeight};
            skin.DrawElement(kFolderIcon, clip, icon, white, kDepth);
            textX += 2.0f * indent;
            caption = row.folder->name;
        } else {
            caption = row.folder->items[size_t(row.item)].name;
        }
        // The text colour compares absolute row indices, while Draw's highlight is placed relative
        // to the first shown row.
        const uint32_t rgb = i == selectedRow ? kGuiSelectedTextRgb : kGuiTextRgb;
        skin.DrawText(caption, clip, textX + 1.0f / 256.0f, rowY, kGuiListTextSize, GuiColour(rgb, alpha), false,
                      kDepth);
    }
}
