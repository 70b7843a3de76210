/*
 * Searches the widget tree depth first for a named widget and leaves out every hidden subtree,
 * then turns that widget's rectangle, or the rectangle of one of its rows, into a screen
 * rectangle.
 */
#include "gui/GuiWidgetLocator.h"

#include "gui/GuiWidgetLook.h"

namespace {

const Base_Widget* FindIn(const Base_Widget& root, const std::string& name)
{
    if (!root.IsVisible()) {
        return nullptr;  // nothing inside a hidden widget shows either
    }
    // A matching widget is returned before its children are searched, so a visible parent wins
    // over a child of the same name.
    if (root.GetName() == name) {
        return &root;
    }
    for (int i = 0; i < root.ChildCount(); ++i) {
        if (const Base_Widget* child = root.ChildAt(i)) {
            if (const Base_Widget* found = FindIn(*child, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

TScreenRect ScreenRectOf(const TGuiRect& rect) { return TScreenRect{rect.x, rect.y, rect.width, rect.height}; }

}  // namespace

std::optional<TScreenRect> FindVisibleWidgetRect(const Base_Widget& root, const std::string& name)
{
    // Widgets without a name (the root among them) cannot be aimed at.
    const Base_Widget* widget = name.empty() ? nullptr : FindIn(root, name);
    // Goes through GuiScreenRect, so the result is the widget's absolute position rather than its
    // position within its parent.
    return widget ? std::optional<TScreenRect>(ScreenRectOf(GuiScreenRect(*widget))) : std::nullopt;
}

std::optional<TScreenRect> FindVisibleItemRect(const Base_Widget& root, const std::string& name,
                                               const std::string& item)
{
    const Base_Widget* widget = name.empty() ? nullptr : FindIn(root, name);
    TGuiRect row;
    // The row is used only when ItemScreenRect reports that the item shows.
    if (!widget || !widget->ItemScreenRect(item, row)) {
        return std::nullopt;
    }
    return ScreenRectOf(row);
}
