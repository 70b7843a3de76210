// The GUI root's dialogs. The text input, opened modal with its caption and text, holds the
// pointer until Ok or Cancel; Ok raises its confirmation with the text the root keeps, Cancel
// closes it leaving the last answer as it was. The colour dialog's model gives back what made a
// colour; it reports each change of the pick, clamps drags to the palette, and Cancel goes back.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "WidgetTable.h"
#include "gui/GUI_ColorPicker.h"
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

TEST(GuiColourModelTest, AColourGivesBackTheHueSaturationAndBrightnessThatMadeIt)
{
    GUI_ColorPicker picker;
    const float cases[][3] = {{0.0f, 1.0f, 0.5f},  {0.1f, 0.8f, 0.3f},  {0.4f, 0.5f, 0.7f},
                              {0.6f, 1.0f, 0.25f}, {0.75f, 0.3f, 0.6f}, {0.95f, 0.9f, 0.45f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << ", " << c[1] << ", " << c[2]);
        const TGuiColour colour = GuiPaletteColour(c[0], c[1], c[2]);
        picker.SetFromColour(colour);
        EXPECT_NEAR(picker.hue, c[0], 1e-4f);
        EXPECT_NEAR(picker.saturation, c[1], 1e-4f);
        EXPECT_NEAR(picker.brightness, c[2], 1e-4f);
        EXPECT_NEAR(picker.red, colour.red, 1e-4f);
        EXPECT_NEAR(picker.green, colour.green, 1e-4f);
        EXPECT_NEAR(picker.blue, colour.blue, 1e-4f);
    }
    // Greys and the extremes have no hue to find and divide by nothing.
    for (const TGuiColour grey : {TGuiColour{0, 0, 0}, TGuiColour{1, 1, 1}, TGuiColour{0.3f, 0.3f, 0.3f}}) {
        picker.SetFromColour(grey);
        EXPECT_NEAR(picker.red, grey.red, 1e-4f);
        EXPECT_NEAR(picker.blue, grey.blue, 1e-4f);
        EXPECT_TRUE(std::isfinite(picker.hue));
    }
}

TEST_F(GuiDialogsTest, TheColourDialogReportsEachChangeAndCancelGoesBack)
{
    const TGuiColour start = GuiPaletteColour(0.5f, 1.0f, 0.5f);
    g_GuiRoot.OpenColourPicker(start);
    auto* picker = dynamic_cast<GUI_ColorPicker*>(g_GuiRoot.FindByName(GUI_ColorPicker::kName));
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->IsVisible());
    float px = 0.0f, py = 0.0f;
    g_GuiRoot.FindByName("IDD_CPKR_PALLETE")->GetAbsolutePosition(px, py);
    // A press a tenth of the palette's width in and a third down: hue 0.1, saturation 2/3.
    now += 1000;
    EXPECT_EQ(Frame(px + 0.025f, py + 1.0f / 9.0f, true), "IDD_ColorPicker 8");
    EXPECT_NEAR(picker->hue, 0.1f, 1e-4f);
    EXPECT_NEAR(picker->saturation, 2.0f / 3.0f, 1e-4f);
    // Dragged far outside, the pick stays on the palette's edge.
    EXPECT_EQ(Frame(0.0f, 0.99f, true), "IDD_ColorPicker 8");
    EXPECT_EQ(picker->hue, 0.0f);
    EXPECT_EQ(picker->saturation, 0.0f);
    EXPECT_EQ(Frame(0.0f, 0.99f, false), "") << "the same colour: nothing to report";
    EXPECT_EQ(g_GuiRoot.capture, picker) << "the dialog keeps the pointer while open";
    const TGuiColour picked = g_GuiRoot.PickedColour();

    float cx = 0.0f, cy = 0.0f;
    Middle(GUI_ColorPicker::kCancel, cx, cy);
    EXPECT_EQ(Click(cx, cy), "IDD_CPKR_CANCEL 1|IDD_ColorPicker 8");
    EXPECT_EQ(g_GuiRoot.PickedColour(), start) << "back to the colour it was opened with";
    EXPECT_NE(g_GuiRoot.PickedColour(), picked);
    EXPECT_FALSE(picker->IsVisible());
    EXPECT_EQ(g_GuiRoot.capture, nullptr);
    EXPECT_EQ(g_GuiRoot.dialogState, 0);

    g_GuiRoot.OpenColourPicker(start);
    g_GuiRoot.FindByName("IDD_CPKR_PALLETE")->GetAbsolutePosition(px, py);
    now += 1000;
    Frame(px + 0.2f, py + 0.05f, true);
    Frame(px + 0.2f, py + 0.05f, false);
    const TGuiColour kept = g_GuiRoot.PickedColour();
    Middle(GUI_ColorPicker::kOk, cx, cy);
    EXPECT_EQ(Click(cx, cy), "IDD_CPKR_OK 1|IDD_CPKR_OK 2");
    EXPECT_EQ(g_GuiRoot.PickedColour(), kept) << "Ok keeps the pick";
    EXPECT_EQ(g_GuiRoot.capture, nullptr);
}

}  // namespace
