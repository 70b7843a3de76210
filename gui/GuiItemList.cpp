/*
 * Holds the list's texts in a vector, each cut to 127 characters on entry, and keeps indices and
 * the selection consistent with it.
 */
#include "gui/GuiItemList.h"

#include <algorithm>

void GuiItemList::Remove(int index, int& selection)
{
    if (!Holds(index)) {
        return;
    }
    items_.erase(items_.begin() + index);
    // Selection 3, removing item 1: it becomes 2, still on its item.
    if (selection == index) {
        selection = -1;
    } else if (selection > index) {
        --selection;
    }
}

std::string GuiItemList::At(int index) const { return Holds(index) ? items_[size_t(index)] : std::string(); }

int GuiItemList::Clamp(int index) const { return items_.empty() ? -1 : std::clamp(index, 0, Count() - 1); }

bool GuiItemList::RowRect(const std::string& text, int firstRow, const TGuiRect& area, float rowHeight,
                          TGuiRect& row) const
{
    // Cut as Add cut the items, so a long text still matches its stored form.
    const std::string cut = text.substr(0, kMaxItemText);
    for (int i = std::max(firstRow, 0); i < Count(); ++i) {
        if (items_[size_t(i)] != cut) {
            continue;
        }
        row = TGuiRect{area.x, area.y + float(i - firstRow) * rowHeight, area.width, rowHeight};
        // The small margin lets a last row that ends on the area's edge count as inside despite
        // float rounding.
        return row.y + row.height <= area.y + area.height + 1e-6f;
    }
    return false;
}
