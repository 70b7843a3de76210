// The tab control and the rollouts through the GUI root: a tab press shows its page and hides
// the others, the strip's arrows scroll the tabs within bounds; a rollout's header press closes
// it to its header and the collector moves the rollouts below it up.

#include <vector>

#include "WidgetTable.h"
#include "gui/GUI_Rollout.h"
#include "gui/GUI_RolloutCollector.h"
#include "gui/GUI_TabControl.h"
#include "gui/GUI_TabSheet.h"

namespace {

using widgettest::kHeaderHeight;
using widgettest::kInset;
using widgettest::kTabArrows;
using widgettest::kTabHeight;
using widgettest::WidgetTable;

using ContainerWidgetsTest = WidgetTable;

// 0.25 wide: two tabs of 100 virtual pixels show, the arrows take the strip's last 32 pixels.
constexpr TGuiRect kTabs{0.1f, 0.1f, 0.25f, 0.3f};
// A tab is 100 virtual pixels on the 1024-wide scale: the 0.25 control is 256 pixels, less 32 for
// the arrows leaves 224, room for two tabs.
constexpr float kTabWidth = 100.0f / 1024.0f;
// Presses land halfway down the tab strip.
constexpr float kStripY = kTabs.y + kTabHeight / 2.0f;
// kTabArrows covers both arrows at the strip's right end; the left arrow's centre is three
// quarters of that width in from the edge, the right arrow's a quarter.
constexpr float kLeftArrowX = kTabs.x + kTabs.width - kTabArrows * 0.75f;
constexpr float kRightArrowX = kTabs.x + kTabs.width - kTabArrows * 0.25f;

// Centre of the shown-th visible tab slot from the strip's left, not of a tab index: TabX(1) is
// 0.1 + 1.5 * 100 / 1024.
float TabX(int shown) { return kTabs.x + (float(shown) + 0.5f) * kTabWidth; }

TEST_F(ContainerWidgetsTest, ATabPressShowsItsPageAndTheArrowsScrollTheTabsWithinBounds)
{
    auto* tabs = Put<GUI_TabControl>("Tabs", kTabs);
    std::vector<Base_Widget*> pages;
    for (const char* caption : {"Node", "Track", "Key"}) {
        pages.push_back(Put<GUI_TabSheet>(caption, {0.0f, 0.0f, 0.2f, 0.2f}, tabs));
        pages.back()->SetText(caption);
    }
    // Three pages but only two fit in 224 pixels.
    EXPECT_EQ(tabs->visibleTabCount, 2);
    EXPECT_FLOAT_EQ(tabs->insetTop, kInset + kTabHeight) << "the pages start below the strip";
    struct Press {
        float x;
        int firstVisible;
        int selected;
    };
    // Trace: slot 1 selects tab 1; the right arrow scrolls to first visible 1, a second press
    // stays there because the last tab already shows; slot 1 now selects tab 2; the left arrow
    // returns to 0 and stops there; slot 0 selects tab 0. The arrows never change the selection.
    const Press presses[] = {
        {TabX(1), 0, 1},     {kRightArrowX, 1, 1}, {kRightArrowX, 1, 1}, {TabX(1), 1, 2},
        {kLeftArrowX, 0, 2}, {kLeftArrowX, 0, 2},  {TabX(0), 0, 0},
    };
    for (const Press& p : presses) {
        EXPECT_EQ(Click(p.x, kStripY), "|") << "tabs raise no event";
        EXPECT_EQ(tabs->firstVisibleTab, p.firstVisible);
        EXPECT_EQ(tabs->SelectedTab(), p.selected);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pages[size_t(i)]->IsVisible(), i == p.selected) << "page " << i;
        }
        // After each press no arrow stays held and nothing keeps the capture.
        EXPECT_EQ(tabs->pressedArrow, GUI_TabControl::kNoArrow);
        EXPECT_EQ(g_GuiRoot.capture, nullptr);
    }
}

TEST_F(ContainerWidgetsTest, AClosedRolloutIsItsHeaderHighAndTheRolloutsBelowMoveUp)
{
    auto* collector = Put<GUI_RolloutCollector>("Properties", {0.6f, 0.0f, 0.3f, 0.9f});
    std::vector<GUI_Rollout*> rollouts;
    // Heights 0.2, 0.1 and 0.15, all made narrower than the collector.
    for (float h : {0.2f, 0.1f, 0.15f}) {
        rollouts.push_back(Put<GUI_Rollout>("Rollout", {0.0f, 0.0f, 0.1f, h}, collector));
    }
    // A 5-pixel gap on the 1024-wide scale.
    constexpr float kGap = 5.0f / 1024.0f;
    struct Case {
        const char* what;
        int closed;  // -1: all open
        int hidden;
        std::vector<float> tops;
    };
    // Each top is one gap below the previous bottom: the third open rollout sits at 3 gaps plus
    // 0.2 plus 0.1; a closed first one counts only kHeaderHeight; with the middle one hidden, the
    // third takes its place at 2 gaps plus 0.2.
    const Case cases[] = {
        {"all open", -1, -1, {kGap, 2 * kGap + 0.2f, 3 * kGap + 0.3f}},
        {"the first closed", 0, -1, {kGap, 2 * kGap + kHeaderHeight, 3 * kGap + kHeaderHeight + 0.1f}},
        {"the middle one hidden", -1, 1, {kGap, 2 * kGap + 0.2f, 2 * kGap + 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with all rollouts open and shown, undoing the previous case.
        for (GUI_Rollout* r : rollouts) {
            r->SetExpanded(true);
            r->Show();
        }
        if (c.hidden >= 0) {
            rollouts[size_t(c.hidden)]->Hide();
        }
        // Laid out before the click so the absolute position used to aim it is current.
        collector->Layout();
        if (c.closed >= 0) {
            GUI_Rollout* r = rollouts[size_t(c.closed)];
            float ax = 0.0f, ay = 0.0f;
            r->GetAbsolutePosition(ax, ay);
            // 0.05 in from the rollout's left edge, away from the header ends, which do not
            // answer.
            EXPECT_EQ(Click(ax + 0.05f, ay + kHeaderHeight / 2.0f), "|");
            EXPECT_FALSE(r->IsExpanded());
            EXPECT_FLOAT_EQ(r->GetHeight(), kHeaderHeight);
            EXPECT_EQ(g_GuiRoot.capture, nullptr);
            // Closing changes the height only; Layout has to run again for the rollouts below to
            // move up.
            collector->Layout();
        }
        for (size_t i = 0; i < rollouts.size(); ++i) {
            if (int(i) != c.hidden) {
                EXPECT_FLOAT_EQ(rollouts[i]->GetY(), c.tops[i]) << "rollout " << i;
            }
            // Layout stretches every rollout, hidden or not, to the collector's 0.3 less a gap and
            // an inset on each side.
            EXPECT_FLOAT_EQ(rollouts[i]->GetWidth(), 0.3f - 2 * kGap - 2 * kInset);
        }
    }
    // Opened again, it has its whole height back.
    rollouts[0]->SetExpanded(false);
    // Opening restores the height the rollout had before it was closed.
    rollouts[0]->SetExpanded(true);
    EXPECT_FLOAT_EQ(rollouts[0]->GetHeight(), 0.2f);
}

TEST_F(ContainerWidgetsTest, APressInsideAnOpenRolloutReachesItsChildrenNotTheHeader)
{
    auto* rollout = Put<GUI_Rollout>("Rollout", {0.1f, 0.1f, 0.3f, 0.3f});
    auto* inner = Put<GUI_Rollout>("Inner", {0.0f, 0.05f, 0.2f, 0.1f}, rollout);
    float ax = 0.0f, ay = 0.0f;
    inner->GetAbsolutePosition(ax, ay);
    // The inner rollout's header lies inside the open outer rollout, so the press must reach the
    // inner one only.
    Click(ax + 0.05f, ay + kHeaderHeight / 2.0f);
    EXPECT_TRUE(rollout->IsExpanded());
    EXPECT_FALSE(inner->IsExpanded());
    // The header's ends do not answer.
    Click(0.1f + 2.0f / 1024.0f, 0.1f + kHeaderHeight / 2.0f);
    EXPECT_TRUE(rollout->IsExpanded());
    EXPECT_EQ(g_GuiRoot.capture, nullptr);
}

}  // namespace
