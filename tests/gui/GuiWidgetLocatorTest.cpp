// Widgets found as a person sees them: by name among those shown, each inside shown parents, at
// their place on the screen.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "gui/Base_Widget.h"
#include "gui/GuiWidgetLocator.h"

namespace {

// Makes a 0.2 by 0.1 widget at (x, y) relative to its parent and passes it to the parent through
// AddChild. It stays hidden when shown is false, so callers can build hidden branches.
Base_Widget* Add(Base_Widget& parent, const std::string& name, float x, float y, bool shown = true)
{
    auto made = std::make_unique<Base_Widget>();
    // The pointer is taken before the move, because made is empty once AddChild has it.
    Base_Widget* widget = made.get();
    parent.AddChild(std::move(made));
    widget->SetName(name);
    widget->SetPosition(x, y);
    widget->SetSize(0.2f, 0.1f);
    if (shown) {
        widget->Show();
    }
    return widget;
}

TEST(GuiWidgetLocator, FindsOnlyWidgetsThatShowAtTheirPlaceOnTheScreen)
{
    Base_Widget root;
    root.SetSize(1.0f, 1.0f);
    root.Show();
    Base_Widget* window = Add(root, "IDD_Main", 0.5f, 0.25f);
    Add(*window, "IDB_Shown", 0.125f, 0.125f);
    Add(*window, "IDB_Hidden", 0.0f, 0.0f, false);
    Base_Widget* closed = Add(root, "IDD_Closed", 0.0f, 0.0f, false);
    Add(*closed, "IDB_InClosed", 0.0f, 0.0f);
    // A name used twice: the hidden one is passed over for the one that shows.
    Add(*closed, "IDB_Twice", 0.0f, 0.0f);
    // Expected places add each position to its parents' positions. IDB_Shown lands at (0.5 +
    // 0.125, 0.25 + 0.125) = (0.625, 0.375), and this IDB_Twice at (0.5 + 0.25, 0.25 + 0.5) =
    // (0.75, 0.75); the size stays 0.2 by 0.1.
    Add(*window, "IDB_Twice", 0.25f, 0.5f);

    const struct {
        const char* name;
        std::optional<TScreenRect> rect;
    } cases[] = {
        {"IDD_Main", TScreenRect{0.5f, 0.25f, 0.2f, 0.1f}},
        {"IDB_Shown", TScreenRect{0.625f, 0.375f, 0.2f, 0.1f}},
        {"IDB_Twice", TScreenRect{0.75f, 0.75f, 0.2f, 0.1f}},
        {"IDB_Hidden", std::nullopt},
        {"IDD_Closed", std::nullopt},
        {"IDB_InClosed", std::nullopt},
        {"IDB_Nowhere", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TScreenRect> found = FindVisibleWidgetRect(root, c.name);
        // Matching presence first keeps the reads below from touching an empty optional on either
        // side.
        ASSERT_EQ(found.has_value(), c.rect.has_value());
        if (found) {
            EXPECT_FLOAT_EQ(found->x, c.rect->x);
            EXPECT_FLOAT_EQ(found->y, c.rect->y);
            EXPECT_FLOAT_EQ(found->width, c.rect->width);
            EXPECT_FLOAT_EQ(found->height, c.rect->height);
        }
    }
    root.Hide();
    EXPECT_FALSE(FindVisibleWidgetRect(root, "IDB_Shown")) << "nothing shows inside a hidden root";
}

}  // namespace
