// The GUI root's text-input dialog: opened modal with its caption and text, it holds the pointer
// until Ok or Cancel; Ok raises its confirmation with the text the root keeps, Cancel closes it
// leaving the last answer as it was.

#include <gtest/gtest.h>

#include <string>

#include "WidgetTable.h"
#include "gui/GUI_EditBoxWin.h"
#include "gui/GUI_Root.h"

namespace {

using widgettest::WidgetTable;

class GuiDialogsTest : public WidgetTable {
protected:
    void SetUp() override
    {
        WidgetTable::SetUp();
        g_GuiRoot.Init();
    }
    void TearDown() override
    {
        g_GuiRoot.dialogState = 0;
        WidgetTable::TearDown();
    }
    // The middle of a widget on the screen.
    static void Middle(const char* widgetName, float& x, float& y)
    {
        Base_Widget* widget = g_GuiRoot.FindByName(widgetName);
        ASSERT_NE(widget, nullptr) << widgetName;
        widget->GetAbsolutePosition(x, y);
        x += widget->GetWidth() / 2.0f;
        y += widget->GetHeight() / 2.0f;
    }
};

TEST_F(GuiDialogsTest, TheTextInputHoldsThePointerUntilOkOrCancelAndOkGivesTheText)
{
    struct Case {
        const char* button;
        const char* typed;
        const char* event;
        const char* result;
    };
    const Case cases[] = {
        {GUI_EditBoxWin::kOk, "Lantern", "IDD_EditBoxWin 12", "Lantern"},
        {GUI_EditBoxWin::kCancel, "Ignored", "IDD_EBW_CANCEL 2", "Lantern"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        g_GuiRoot.OpenTextInput("Rename node", "old", 0);
        EXPECT_EQ(g_GuiRoot.dialogState, 2);
        EXPECT_TRUE(g_GuiRoot.IsVisibleOf(GUI_EditBoxWin::kName));
        EXPECT_EQ(g_GuiRoot.GetTextOf(GUI_EditBoxWin::kName), "Rename node");
        EXPECT_EQ(g_GuiRoot.GetTextOf(GUI_EditBoxWin::kEditBox), "old");
        EXPECT_TRUE(g_GuiRoot.IsPointerOverGUI(0.01f, 0.01f)) << "modal: the 3D view gets no pointer";
        // A click beside the dialog reaches nothing behind it.
        EXPECT_EQ(Click(0.02f, 0.02f), "|");
        g_GuiRoot.SetTextOf(GUI_EditBoxWin::kEditBox, c.typed);
        float x = 0.0f, y = 0.0f;
        Middle(c.button, x, y);
        EXPECT_EQ(Click(x, y), std::string(c.button) + " 1|" + c.event);
        EXPECT_EQ(g_GuiRoot.dialogState, 0);
        EXPECT_FALSE(g_GuiRoot.IsVisibleOf(GUI_EditBoxWin::kName));
        EXPECT_EQ(g_GuiRoot.capture, nullptr);
        EXPECT_EQ(g_GuiRoot.TextInputResult(), c.result);
    }
}

}  // namespace
