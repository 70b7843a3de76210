#pragma once
// Finding a widget the way a person sees it: by name among the widgets that show, each shown
// itself and inside shown parents. Scripted clicks aim at what this finds.

#include <optional>
#include <string>

#include "app/ScreenRect.h"
#include "gui/Base_Widget.h"

// The screen rectangle of the first visible widget called `name` in `root`'s tree (depth first,
// in child order, as FindByName searches); none when every widget of that name is hidden or
// inside a hidden one, or there is no such widget (an empty name finds none).
std::optional<TScreenRect> FindVisibleWidgetRect(const Base_Widget& root, const std::string& name);

// The screen rectangle of the row showing `item` in the first visible widget called `name` (a
// list box, or a combo box while open); none when it does not show.
std::optional<TScreenRect> FindVisibleItemRect(const Base_Widget& root, const std::string& name,
                                               const std::string& item);
