#pragma once
// The texts of a list box or a combo box, each cut to what a list row holds, with the row
// arithmetic both share: an index kept inside the list, and the selection kept on its item
// while items before it go.

#include <string>
#include <vector>

#include "gui/GuiRect.h"

class GuiItemList {
public:
    static constexpr size_t kMaxItemText = 127;

    void Add(const std::string& item) { items_.push_back(item.substr(0, kMaxItemText)); }
    // Removes the item and moves `selection` along: it stays on its item, and is -1 when the
    // item itself went. Out of range: nothing.
    void Remove(int index, int& selection);
    void Clear() { items_.clear(); }
    // Empty out of range.
    std::string At(int index) const;
    int Count() const { return int(items_.size()); }
    bool Holds(int index) const { return index >= 0 && index < Count(); }
    // The nearest index inside the list; -1 for an empty list, which has none.
    int Clamp(int index) const;
    // Where the first item `text` shows among rows `rowHeight` high laid from `firstRow` down
    // `area`: false when there is no such item or its row is not wholly inside the area.
    bool RowRect(const std::string& text, int firstRow, const TGuiRect& area, float rowHeight, TGuiRect& row) const;

private:
    std::vector<std::string> items_;
};
