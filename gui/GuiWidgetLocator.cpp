#include "gui/GuiWidgetLocator.h"

#include "gui/GuiWidgetLook.h"

namespace {

std::optional<TScreenRect> FindIn(const Base_Widget& root, const std::string& name)
{
    if (!root.IsVisible()) {
        return std::nullopt;  // nothing inside a hidden widget shows either
    }
    if (root.GetName() == name) {
        const TGuiRect rect = GuiScreenRect(root);
        return TScreenRect{rect.x, rect.y, rect.width, rect.height};
    }
    for (int i = 0; i < root.ChildCount(); ++i) {
        if (const Base_Widget* child = root.ChildAt(i)) {
            if (std::optional<TScreenRect> found = FindIn(*child, name)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<TScreenRect> FindVisibleWidgetRect(const Base_Widget& root, const std::string& name)
{
    // Widgets without a name (the root among them) cannot be aimed at.
    return name.empty() ? std::nullopt : FindIn(root, name);
}
