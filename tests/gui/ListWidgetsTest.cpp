// The scroll bar, the list box and the combo box driven through the GUI root: pointer
// sequences, the wheel, the values they end with and the events they raise, and that every
// press they take the pointer for gives it back.

#include <cmath>
#include <vector>

#include "WidgetTable.h"
#include "gui/GUI_ComboBox.h"
#include "gui/GUI_ListBox.h"
#include "gui/GUI_ScrollBar.h"
#include "gui/GuiWidgetLocator.h"

namespace {

using widgettest::kArrowHeight;
using widgettest::kArrowWidth;
using widgettest::WidgetTable;

using ListWidgetsTest = WidgetTable;

// A pointer frame and what it should leave behind. The root moves the pointer before it
// delivers a release, so a dragged bar reports once more in the frame it is let go.
struct Step {
    // Pointer position in normalised screen units, and whether the left button is held during the
    // frame.
    float x, y;
    bool left;
    // What Frame returns for the frame: empty when nothing was raised, otherwise the widget's name
    // and the event kind.
    std::string event;
    int expected;  // the widget's position or selection after the frame
};

TEST_F(ListWidgetsTest, AScrollBarStepsByItsArrowsAndFollowsADragEvenWithNothingToScroll)
{
    // 0.4 wide with range 10: the thumb travels 10 virtual pixels, one a step.
    constexpr float kPx = 1.0f / 1024.0f;
    // The bar spans y 0.1 to 0.13, so 0.115 is its middle. In the cases, x 0.105 lies on the left
    // arrow, 0.495 on the right arrow and 0.3 on the track between them.
    constexpr float kY = 0.115f;
    struct Case {
        const char* what;
        int range;
        bool disableWhileHeld;
        std::vector<Step> steps;
    };
    // The drag cases are traced from x 0.3. A move of 5.2 pixels gives 5 whole steps, and 50
    // pixels is clamped to the range 10 even when the pointer leaves the bar. Moves of 0.6, 1.2
    // and 2.1 pixels give 0, 1 and 2, so the position follows the total movement rather than
    // rounding each frame.
    const Case cases[] = {
        {"arrows step without an event, never below 0",
         10,
         false,
         {{0.105f, kY, true, "", 0},
          {0.105f, kY, false, "", 0},
          {0.495f, kY, true, "", 1},
          {0.495f, kY, false, "", 1}}},
        {"a drag moves by whole steps and raises kind 8",
         10,
         false,
         {{0.3f, kY, true, "Bar 8", 0},
          {0.3f + 5.2f * kPx, kY, true, "Bar 8", 5},
          {0.3f + 50.0f * kPx, 0.5f, true, "Bar 8", 10},
          {0.3f + 50.0f * kPx, 0.5f, false, "Bar 8", 10}}},
        {"movements below a step add up",
         10,
         false,
         {{0.3f, kY, true, "Bar 8", 0},
          {0.3f + 0.6f * kPx, kY, true, "Bar 8", 0},
          {0.3f + 1.2f * kPx, kY, true, "Bar 8", 1},
          {0.3f + 2.1f * kPx, kY, true, "Bar 8", 2},
          {0.3f + 2.1f * kPx, kY, false, "Bar 8", 2}}},
        {"an empty range neither divides by zero nor moves",
         0,
         false,
         {{0.3f, kY, true, "Bar 8", 0}, {0.35f, kY, true, "Bar 8", 0}, {0.35f, kY, false, "Bar 8", 0}}},
        {"disabled while held, the release still lets go",
         10,
         true,
         {{0.3f, kY, true, "Bar 8", 0}, {0.3f, kY, false, "", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh fixture, so no bar, capture or clock value carries over from the
        // previous case.
        SetUp();
        auto* bar = Put<GUI_ScrollBar>("Bar", {0.1f, 0.1f, 0.4f, 0.03f});
        bar->SetRange(c.range);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            // Disabling the bar just before the release frame checks that the release still ends
            // the drag and gives the pointer back, as the checks after the loop require.
            if (c.disableWhileHeld && !s.left) {
                bar->SetEnabled(false);
            }
            // A press that follows a release moves the clock on, so the root does not pair it with
            // the earlier press as a double click.
            now += s.left && i > 0 && !c.steps[i - 1].left ? 1000 : 0;
            EXPECT_EQ(Frame(s.x, s.y, s.left), s.event) << "frame " << i;
            EXPECT_EQ(bar->GetScrollPos(), s.expected) << "frame " << i;
            // With range 0 the thumb offset must stay finite, which shows the step size is never
            // divided by an empty range.
            EXPECT_TRUE(std::isfinite(bar->ThumbOffset()));
        }
        EXPECT_FALSE(bar->dragging);
        EXPECT_EQ(g_GuiRoot.capture, nullptr);
        TearDown();
    }
}

TEST_F(ListWidgetsTest, AThumbIsShorterByAVirtualPixelAStepButNeverBelowThirty)
{
    struct Case {
        int mode;
        float length;
        int range;
        float thumb;
    };
    // With range 10 the thumb loses 10 virtual pixels: 10/1024 across, 10/768 down. With range
    // 1000 it would lose 1000 pixels, more than the 0.4 track holds, so the floor of 30/1024
    // applies.
    const Case cases[] = {
        {GUI_ScrollBar::kHorizontal, 0.4f, 10, 0.4f - 2.0f * kArrowWidth - 10.0f / 1024.0f},
        {GUI_ScrollBar::kVertical, 0.4f, 10, 0.4f - 2.0f * kArrowHeight - 10.0f / 768.0f},
        {GUI_ScrollBar::kHorizontal, 0.4f, 1000, 30.0f / 1024.0f},
    };
    for (const Case& c : cases) {
        auto* bar = Put<GUI_ScrollBar>("Bar", {0.0f, 0.0f, 0.1f, 0.1f});
        bar->SetMode(c.mode);
        bar->SetRange(c.range);
        // The length is set on the axis that matches the mode, after the range, so ThumbLength
        // reflects all three settings.
        c.mode == GUI_ScrollBar::kVertical ? bar->SetHeight(c.length) : bar->SetWidth(c.length);
        EXPECT_FLOAT_EQ(bar->ThumbLength(), c.thumb) << c.mode << " " << c.range;
    }
}

// A list 0.15 high shows trunc(0.15 / 0.03 - 0.5) = 4 rows.
constexpr TGuiRect kList{0.1f, 0.1f, 0.3f, 0.15f};

// The middle of a row, from rows 0.03 high that start at the list's top.
float RowY(int row) { return kList.y + (float(row) + 0.5f) * 0.03f; }

TEST_F(ListWidgetsTest, AListBoxPicksTheRowUnderThePointerAndShowsItsBarOnlyWhenRowsAreHidden)
{
    struct Case {
        const char* what;
        int items;
        bool barShown;
        std::vector<Step> steps;
    };
    // Six items overflow the 4 visible rows and show the bar. With 3 items a press at RowY(3) lies
    // below the last row and picks item 2. A press near the bottom right corner lands on the bar's
    // arrow instead of a row.
    const Case cases[] = {
        {"rows that fit hide the bar", 3, false, {}},
        {"a press picks; the same row again raises nothing",
         6,
         true,
         {{0.2f, RowY(1), true, "List 9", 1},
          {0.2f, RowY(1), false, "", 1},
          {0.2f, RowY(1), true, "", 1},
          {0.2f, RowY(1), false, "", 1}}},
        {"below the last row picks the last", 3, false, {{0.2f, RowY(3), true, "List 9", 2}}},
        {"an empty list keeps -1 and raises nothing", 0, false, {{0.2f, RowY(0), true, "", -1}}},
        {"a press on the bar's bottom arrow scrolls, not picks",
         6,
         true,
         {{kList.x + kList.width - 0.002f, kList.y + kList.height - 0.002f, true, "", -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        auto* list = Put<GUI_ListBox>("List", kList);
        for (int i = 0; i < c.items; ++i) {
            list->AddItem("Item " + std::to_string(i));
        }
        EXPECT_EQ(list->ScrollBar()->IsVisible(), c.barShown);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            // The clock moves on before every press, so the second press on row 1 is a plain press
            // that changes nothing.
            now += s.left ? 1000 : 0;
            EXPECT_EQ(Frame(s.x, s.y, s.left), s.event) << "frame " << i;
            EXPECT_EQ(list->GetSelected(), s.expected) << "frame " << i;
        }
        // A release away from the list ends any press still held, so capture can be checked for
        // every case.
        Frame(0.9f, 0.9f, false);
        EXPECT_EQ(g_GuiRoot.capture, nullptr);
        TearDown();
    }
}

TEST_F(ListWidgetsTest, AScrolledListPicksFromItsFirstShownRowAndTheWheelMovesThePick)
{
    auto* list = Put<GUI_ListBox>("List", kList);
    for (int i = 0; i < 10; ++i) {
        list->AddItem("Item " + std::to_string(i));
    }
    // Ten items with 4 rows shown leave 10 - 4 = 6 positions to scroll.
    EXPECT_EQ(list->ScrollBar()->GetRange(), 6);
    list->ScrollBar()->SetScrollPos(3);
    list->AddItem("Item 10");
    EXPECT_EQ(list->FirstRow(), 3) << "a new item leaves the view where it was";
    // The press on the first visible row picks item FirstRow + 0 = 3. Nothing follows the '|', so
    // the release raised nothing.
    EXPECT_EQ(Click(0.2f, RowY(0)), "List 9|");
    EXPECT_EQ(list->GetSelected(), 3);

    // The wheel reaches the focus owner, a notch as 1.2 steps: one row.
    list->SetFocus(true);
    // A positive notch moves the pick up one row, from 3 to 2.
    EXPECT_EQ(Frame(0.9f, 0.9f, false, 120.0f), "List 9");
    EXPECT_EQ(list->GetSelected(), 2);
    // Ten notches down would move the pick 12 rows, from 2 to 14, so it is clamped to 10, the last
    // of 11 items.
    Frame(0.9f, 0.9f, false, -1200.0f);
    EXPECT_EQ(list->GetSelected(), 10) << "at most the last item";
}

TEST_F(ListWidgetsTest, RemovingItemsKeepsThePickOnItsItem)
{
    struct Case {
        int remove;
        int selectedAfter;
        std::string itemAt1;
    };
    // Items a b c d with item 2 picked. Removing 0 shifts the pick to 1. Removing the picked item
    // clears it to -1. Removing 3 leaves it. Indexes 7 and -1 remove nothing.
    const Case cases[] = {{0, 1, "c"}, {2, -1, "b"}, {3, 2, "b"}, {7, 2, "b"}, {-1, 2, "b"}};
    for (const Case& c : cases) {
        for (bool combo : {false, true}) {
            Base_Widget* list =
                combo ? static_cast<Base_Widget*>(Put<GUI_ComboBox>("Combo", kList)) : Put<GUI_ListBox>("List", kList);
            for (const char* item : {"a", "b", "c", "d"}) {
                list->AddItem(item);
            }
            list->SetSelected(2);
            // An index past the end is ignored, so the pick stays 2, as every case's expected
            // value assumes.
            list->SetSelected(9);
            list->RemoveItem(c.remove);
            EXPECT_EQ(list->GetSelected(), c.selectedAfter) << "remove " << c.remove;
            EXPECT_EQ(list->GetItem(1), c.itemAt1);
            EXPECT_EQ(list->GetItem(-1), "");
            list->ClearItems();
            EXPECT_EQ(list->GetSelected(), -1);
            EXPECT_EQ(list->ItemCount(), 0);
        }
    }
}

// A combo box 0.03 high in a window that ends at 0.17: the open list (95 virtual pixels) reaches
// below the window.
class ComboBoxTest : public WidgetTable {
protected:
    void SetUp() override
    {
        WidgetTable::SetUp();
        // The window ends at 0.17, but the open list starts at 0.13 and reaches about 0.13 +
        // 95/768 ≈ 0.25. DropRowY(2) = 0.205 therefore lies outside the window.
        window->SetSize(0.5f, 0.17f);
        combo = Put<GUI_ComboBox>("Combo", {0.1f, 0.1f, 0.3f, 0.03f});
    }
    // The middle of a row of the open list, which starts at the combo's bottom, 0.1 + 0.03.
    float DropRowY(int row) const { return 0.13f + (float(row) + 0.5f) * 0.03f; }

    GUI_ComboBox* combo = nullptr;
};

TEST_F(ComboBoxTest, OpenedAndClosedWithoutAMoveItRaisesNothingAndLetsThePointerGo)
{
    for (const char* item : {"Linear", "Smooth", "Step"}) {
        combo->AddItem(item);
    }
    combo->SetSelected(0);
    EXPECT_EQ(Click(0.2f, 0.115f), "|");
    EXPECT_TRUE(combo->IsOpen());
    EXPECT_EQ(g_GuiRoot.capture, combo) << "the next press anywhere must reach it";
    EXPECT_TRUE(g_GuiRoot.IsPointerOverGUI(0.2f, DropRowY(2))) << "the list below its window";
    // The window is made non-modal here. The list below it must still count as GUI.
    g_GuiRoot.SetModalByName("Window", false);
    EXPECT_TRUE(g_GuiRoot.IsPointerOverGUI(0.2f, DropRowY(2))) << "also when the root lets go of the pointer";
    EXPECT_FALSE(g_GuiRoot.IsPointerOverGUI(0.2f, 0.5f));
    // Capture is handed back to the combo, so the next click reaches it and closes the list.
    g_GuiRoot.SetCapture(combo);
    EXPECT_EQ(Click(0.2f, 0.115f), "|");
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_FLOAT_EQ(combo->GetHeight(), 0.03f);
    EXPECT_EQ(g_GuiRoot.capture, nullptr);
    EXPECT_FALSE(g_GuiRoot.IsPointerOverGUI(0.2f, DropRowY(2)));

    // Reopened and then hidden: hiding closes the list and releases the pointer without any click.
    Click(0.2f, 0.115f);
    combo->Hide();
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(g_GuiRoot.capture, nullptr) << "hidden while open";
}

TEST_F(ComboBoxTest, MovingOverTheOpenListPicksAndClosingOnANewPickRaisesKind10)
{
    struct Case {
        const char* what;
        int items;
        float closeX, closeY;
        std::string closeEvent;
        int selected;
    };
    // Moving over row 2 picks it while the list is open. The close then raises kind 10 whether it
    // lands on a row or elsewhere. An empty list has no row, so it raises nothing.
    const Case cases[] = {
        {"on a row of the list", 3, 0.2f, DropRowY(2), "Combo 10", 2},
        {"anywhere else", 3, 0.8f, 0.8f, "Combo 10", 2},
        {"an empty list keeps -1", 0, 0.2f, DropRowY(2), "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (int i = 0; i < c.items; ++i) {
            combo->AddItem("Item " + std::to_string(i));
        }
        Click(0.2f, 0.115f);
        Frame(0.2f, DropRowY(2), false);
        Frame(c.closeX, c.closeY, false);
        // The event comes in the press frame, before the '|'. The release raises nothing.
        EXPECT_EQ(Click(c.closeX, c.closeY), c.closeEvent + "|");
        EXPECT_EQ(combo->GetSelected(), c.selected);
        EXPECT_FALSE(combo->IsOpen());
        EXPECT_EQ(g_GuiRoot.capture, nullptr);
        TearDown();
    }
}

TEST_F(ComboBoxTest, ItsListScrollsByItsBarAndAQuickSecondPressStillCloses)
{
    for (int i = 0; i < 8; ++i) {
        combo->AddItem("Item " + std::to_string(i));
    }
    Click(0.2f, 0.115f);
    ASSERT_TRUE(combo->ScrollBar()->IsVisible()) << "8 rows, 4 shown";
    // The bottom arrow is 0.002 above the open list's end; x 0.399 is just inside the combo's
    // right edge at 0.4.
    const float bottomArrowY = 0.13f + combo->dropHeight - 0.002f;
    EXPECT_EQ(Click(0.399f, bottomArrowY), "|");
    EXPECT_TRUE(combo->IsOpen());
    EXPECT_EQ(combo->ScrollBar()->GetScrollPos(), 1);
    Frame(0.2f, DropRowY(0), false);
    // After one scroll step, hovering the first shown row picks item 1 + 0 = 1.
    EXPECT_EQ(combo->GetSelected(), 1);
    // Soon after the last press: the root makes this a double click.
    now -= 900;
    EXPECT_EQ(Frame(0.2f, DropRowY(0), true), "Combo 10");
    Frame(0.2f, DropRowY(0), false);
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(g_GuiRoot.capture, nullptr);
}

// Scripts choose entries where a person sees them: the row of a shown entry of a list, of a combo
// box only while it is open, and a click there picks it.
TEST_F(ComboBoxTest, AnEntryIsFoundWhereItsRowShows)
{
    for (const char* item : {"Modificators", "Attach", "Flare", "Reflection", "Track"}) {
        combo->AddItem(item);
    }
    combo->SetSelected(0);
    EXPECT_FALSE(FindVisibleItemRect(g_GuiRoot, "Combo", "Attach")) << "closed, it shows no entries";
    Click(0.2f, 0.115f);
    ASSERT_TRUE(combo->IsOpen());
    const std::optional<TScreenRect> attach = FindVisibleItemRect(g_GuiRoot, "Combo", "Attach");
    ASSERT_TRUE(attach);
    // Attach is item 1, so its rectangle's middle is the middle of the second shown row.
    EXPECT_NEAR(attach->y + attach->height / 2.0f, DropRowY(1), 1e-5f);
    // Track is item 4, past the 4 rows the open list shows.
    EXPECT_FALSE(FindVisibleItemRect(g_GuiRoot, "Combo", "Track")) << "below the rows the list shows";
    EXPECT_FALSE(FindVisibleItemRect(g_GuiRoot, "Combo", "Nothing"));
    EXPECT_EQ(Click(attach->x + attach->width / 2.0f, attach->y + attach->height / 2.0f), "Combo 10|");
    EXPECT_EQ(combo->GetSelected(), 1);

    // A list 0.1 high shows trunc(0.1 / 0.03 - 0.5) = 2 rows, so Back, item 1, is still on screen.
    // It sits above the combo, so the two do not overlap.
    auto* list = Put<GUI_ListBox>("List", {0.1f, 0.0f, 0.3f, 0.1f});
    for (const char* item : {"Front", "Back", "Left"}) {
        list->AddItem(item);
    }
    const std::optional<TScreenRect> back = FindVisibleItemRect(g_GuiRoot, "List", "Back");
    ASSERT_TRUE(back);
    EXPECT_EQ(Click(back->x + back->width / 2.0f, back->y + back->height / 2.0f), "List 9|");
    EXPECT_EQ(list->GetSelected(), 1);
    // Once hidden, the list shows no entries, even though Back was just found and clicked.
    list->Hide();
    EXPECT_FALSE(FindVisibleItemRect(g_GuiRoot, "List", "Back"));
}

}  // namespace
