#include "gui/GuiItemList.h"

#include <algorithm>

void GuiItemList::Remove(int index, int& selection)
{
    if (!Holds(index)) {
        return;
    }
    items_.erase(items_.begin() + index);
    if (selection == index) {
        selection = -1;
    } else if (selection > index) {
        --selection;
    }
}

std::string GuiItemList::At(int index) const { return Holds(index) ? items_[size_t(index)] : std::string(); }

int GuiItemList::Clamp(int index) const { return items_.empty() ? -1 : std::clamp(index, 0, Count() - 1); }
