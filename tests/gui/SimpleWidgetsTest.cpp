// The labels, buttons, check box, slider, edit box, window and panel without a device: pointer
// sequences through the GUI root, keys and typed text through the engine's input, the values
// they leave and the events they report. No widget keeps the pointer once its press has had
// its release.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CInput.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_CheckBox.h"
#include "gui/GUI_EditBox.h"
#include "gui/GUI_Panel.h"
#include "gui/GUI_Root.h"
#include "gui/GUI_Slider.h"
#include "gui/GUI_Static.h"
#include "gui/GUI_WinButton.h"
#include "gui/GUI_Window.h"
#include "platform/InputSource.h"
#include "platform/KeyCodes.h"
#include "platform/UiServices.h"

namespace {

// Width of skin element 9's piece. The slider tests derive knob positions and the empty-range
// filled width from it.
constexpr float kKnobWidth = 0.02f;
// Width and height of skin element 52's piece; the check box test expects boxWidth to equal it.
constexpr float kBoxSize = 0.02f;
// The element whose insets GUI_Window takes; SkinningSetsFlagsSizesAndInsets compares them field
// by field.
constexpr int kWindowElement = 1;
// The element whose insets GUI_Panel takes, compared in the same test.
constexpr int kPanelElement = 25;

// Every element a one-piece stretch; the knob and the check box's box have the sizes the
// tests measure with, the window and the panel insets.
GUI_Skin MakeSkin()
{
    GUI_Skin skin;
    // Sized to the full element count, so the fixed indices 9, 52, 1 and 25 all exist.
    skin.elements.resize(kGuiSkinElementCount);
    for (TGuiSkinElement& element : skin.elements) {
        element.pieces = {TGuiSkinPiece{0.01f, 0.01f, 0.0f, 0.0f, 0.1f, 0.1f}};
    }
    skin.elements[9].pieces[0].width = kKnobWidth;
    skin.elements[9].pieces[0].height = 0.03f;
    skin.elements[52].pieces[0].width = kBoxSize;
    skin.elements[52].pieces[0].height = kBoxSize;
    TGuiSkinElement& window = skin.elements[kWindowElement];
    // With the window at (0.1, 0.1), these left and top insets put its client origin at (0.11,
    // 0.14). The client area is 0.8 − 0.01 − 0.012 = 0.778 wide.
    window.left = 0.01f, window.top = 0.04f, window.right = 0.012f, window.bottom = 0.05f;
    TGuiSkinElement& panel = skin.elements[kPanelElement];
    panel.left = 0.005f, panel.top = 0.006f, panel.right = 0.007f, panel.bottom = 0.008f;
    return skin;
}

// Writes down the kinds the widgets report.
class Reports : public GUI_Command {
public:
    // Records kinds and names in parallel and in arrival order; tests compare the kind sequence
    // with the one each input should give.
    void OnCommand(Base_Widget* widget, int kind) override
    {
        kinds.push_back(kind);
        names.push_back(widget->GetName());
    }
    void Clear()
    {
        kinds.clear();
        names.clear();
    }
    std::vector<int> kinds;
    std::vector<std::string> names;
};

class SimpleWidgetsTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_GuiRoot.DeleteChildren();
        // Installs the scripted keyboard and headless services before g_Input is initialised;
        // TearDown removes them only after g_Input is released.
        platform::SetInputSource(&keyboard);
        platform::SetUiServices(&ui);
        ASSERT_TRUE(g_Input.Initialize(false));
        // The window covers the middle of the screen; its client area starts at (0.11, 0.14).
        window = Create<GUI_Window>(g_GuiRoot, "Window", 0.1f, 0.1f, 0.8f, 0.8f);
        // Create gives every widget, the window included, &reports as its target. Clearing it here
        // keeps reports to the widgets inside the window.
        window->SetCommandTarget(nullptr);
    }
    void TearDown() override
    {
        g_GuiRoot.DeleteChildren();
        // Drops any capture a failed test left, so the next test starts with the pointer free.
        g_GuiRoot.capture = nullptr;
        g_Input.Release();
        platform::SetInputSource(nullptr);
        platform::SetUiServices(nullptr);
    }

    // As the description files make widgets: named, skinned, placed, shown, reporting.
    template <typename Widget>
    Widget* Create(Base_Widget& parent, const std::string& widgetName, float px, float py, float w, float h)
    {
        // The parent takes ownership through AddChild. The returned pointer is valid only until
        // RemoveChild or DeleteChildren removes the widget.
        auto made = std::make_unique<Widget>();
        Widget* widget = made.get();
        parent.AddChild(std::move(made));
        widget->SetName(widgetName);
        widget->ApplySkin(skin);
        widget->SetPosition(px, py);
        widget->SetSize(w, h);
        widget->Show();
        // Set last, so the setup calls before it have no target.
        widget->SetCommandTarget(&reports);
        return widget;
    }
    // One frame of the pointer; frames lie a second apart unless told, so that presses make no
    // double clicks.
    void Frame(float px, float py, bool left, bool right = false, uint32_t step = 1000)
    {
        TGuiPointerInput input;
        input.x = px;
        input.y = py;
        input.leftHeld = left;
        input.rightHeld = right;
        // The clock advances before each frame, so the first frame of a test is at 1000. Only
        // ALabelReportsADoubleClickAndPassesItOn passes 100, to bring presses close enough for a
        // double click.
        now += step;
        input.now = now;
        g_GuiRoot.UpdateWith(input, true);
    }
    void Click(float px, float py)
    {
        // Press and release at the same point in two consecutive frames.
        Frame(px, py, true);
        Frame(px, py, false);
    }
    // One frame of the keyboard: the keys pressed and the text typed, then the focus owner's keys.
    void Keys(std::initializer_list<int> pressed, const std::string& typed = "")
    {
        // Keys go down and text is typed before the read, so ProcessFocusKeys sees both in the
        // same frame.
        for (int key : pressed) {
            keyboard.KeyChanged(key, true);
        }
        keyboard.TextTyped(typed);
        g_Input.ReadKeyboard();
        g_GuiRoot.ProcessFocusKeys();
        // Every key is released and read again, so each call starts with all keys up.
        for (int key : pressed) {
            keyboard.KeyChanged(key, false);
        }
        g_Input.ReadKeyboard();
    }
    // Widgets sit inside the window, so capture is checked both on the root and on the window.
    bool NoCapture() const { return g_GuiRoot.capture == nullptr && window->capture == nullptr; }

    GUI_Skin skin = MakeSkin();
    Reports reports;
    platform::ScriptedInputSource keyboard;
    platform::HeadlessUiServices ui;
    GUI_Window* window = nullptr;
    uint32_t now = 0;
};

// ---- buttons ---------------------------------------------------------------------------------

TEST_F(SimpleWidgetsTest, ButtonsReportPressAndReleaseWhereverTheReleaseIsAndTogglesFlip)
{
    struct Step {
        float x;
        bool left, right;
    };
    // The button spans x 0.16 to 0.26 and y 0.19 to 0.24: client origin (0.11, 0.14) plus position
    // (0.05, 0.05). So 0.2 is on it and 0.7 is off it, with y 0.21 inside.
    constexpr float on = 0.2f, off = 0.7f;
    struct Case {
        const char* what;
        int32_t mode;
        std::vector<Step> steps;
        std::vector<int> kinds;
        int32_t value;
    };
    // A release off the button still gives the same kinds as a click. The toggle rows show the
    // value going to 1 after one click and back to 0 after a second.
    const Case cases[] = {
        {"a click", GUI_Button::kPush, {{on, true, false}, {on, false, false}}, {1, 2}, 0},
        {"released outside",
         GUI_Button::kPush,
         {{on, true, false}, {off, true, false}, {off, false, false}},
         {1, 2},
         0},
        {"a right click", GUI_Button::kPush, {{on, false, true}, {off, false, false}}, {3, 4}, 0},
        {"a toggle clicked once", GUI_Button::kToggle, {{on, true, false}, {on, false, false}}, {1, 2}, 1},
        {"a toggle clicked twice",
         GUI_Button::kToggle,
         {{on, true, false}, {on, false, false}, {on, true, false}, {on, false, false}},
         {1, 2, 1, 2},
         0},
        {"a picture toggle", GUI_Button::kToggleImage, {{on, true, false}, {on, false, false}}, {1, 2}, 1},
        {"a picture button", GUI_Button::kImage, {{on, true, false}, {on, false, false}}, {1, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh button per case starts at value 0 with nothing pressed; it is removed at the end
        // so cases do not stack up.
        GUI_Button* button = Create<GUI_Button>(*window, "IDD_B", 0.05f, 0.05f, 0.1f, 0.05f);
        button->SetMode(c.mode);
        reports.Clear();
        for (const Step& step : c.steps) {
            Frame(step.x, 0.21f, step.left, step.right);
        }
        EXPECT_EQ(reports.kinds, c.kinds);
        EXPECT_EQ(button->GetValue(), c.value);
        // SetMode changes the button's own mode; the base class's mode field stays 0.
        EXPECT_EQ(button->mode, 0) << "the base's mode is not the button's";
        EXPECT_FALSE(button->pressed);
        EXPECT_TRUE(NoCapture());
        window->RemoveChild(button);
    }
}

TEST_F(SimpleWidgetsTest, AFocusedPushButtonTakesEnterAndTheArrowsAndPassesTheFocusOn)
{
    // The three buttons lie at y 0.19, 0.29 and 0.39 absolute, so the clicks at 0.21 and 0.31 hit
    // the first button and the picture button.
    GUI_Button* first = Create<GUI_Button>(*window, "IDD_First", 0.05f, 0.05f, 0.1f, 0.05f);
    GUI_Button* picture = Create<GUI_Button>(*window, "IDD_Picture", 0.05f, 0.15f, 0.1f, 0.05f);
    picture->SetMode(GUI_Button::kImage);
    GUI_Button* second = Create<GUI_Button>(*window, "IDD_Second", 0.05f, 0.25f, 0.1f, 0.05f);
    Click(0.2f, 0.21f);
    ASSERT_EQ(g_FocusOwner, first) << "a click focuses a push button";
    Click(0.2f, 0.31f);
    EXPECT_EQ(g_FocusOwner, first) << "a picture button takes no focus";

    reports.Clear();
    Keys({DIK_RETURN});
    Keys({DIK_LEFT});
    Keys({DIK_RIGHT});
    Keys({DIK_NUMPADENTER});
    // Four keys go in but three kinds come out, so one of the four reports nothing.
    EXPECT_EQ(reports.kinds, (std::vector<int>{5, 6, 7}));
    // The picture button between first and second takes no focus, so Down skips it.
    Keys({DIK_DOWN});
    EXPECT_EQ(g_FocusOwner, second) << "past the picture button";
    Keys({DIK_UP});
    EXPECT_EQ(g_FocusOwner, first);
}

TEST_F(SimpleWidgetsTest, AButtonShowsItsStateInItsFaceOrItsPicturesQuarter)
{
    struct Case {
        int32_t mode;
        bool enabled, pressed, focused, hot;
        int32_t value;
        int expected;  // the face element, or the picture's quarter from the top
    };
    const Case cases[] = {
        {GUI_Button::kPush, true, false, false, false, 0, 3},
        {GUI_Button::kPush, true, false, false, true, 0, 4},
        {GUI_Button::kPush, true, false, true, true, 0, 5},
        {GUI_Button::kPush, true, true, true, true, 0, 6},
        {GUI_Button::kPush, false, true, true, true, 0, 3},
        {GUI_Button::kToggle, true, false, false, false, 1, 6},
        {GUI_Button::kToggle, true, false, false, true, 1, 4},
        {GUI_Button::kToggle, true, false, true, false, 0, 5},
        {GUI_Button::kImage, true, false, false, false, 0, 0},
        {GUI_Button::kImage, true, false, false, true, 0, 1},
        {GUI_Button::kImage, true, true, false, true, 0, 2},
        {GUI_Button::kImage, false, true, false, true, 0, 3},
        {GUI_Button::kToggleImage, true, false, false, false, 1, 2},
        {GUI_Button::kToggleImage, true, false, false, true, 1, 1},
        {GUI_Button::kToggleImage, false, false, false, false, 1, 3},
    };
    // The cases have no names, so the index identifies a failure. Each button is a bare object
    // outside any tree, with its state fields set directly.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        GUI_Button button;
        button.SetMode(c.mode);
        button.SetEnabled(c.enabled);
        button.pressed = c.pressed;
        button.focused = c.focused;
        button.hot = c.hot;
        button.SetValue(c.value);
        const bool picture = c.mode == GUI_Button::kImage || c.mode == GUI_Button::kToggleImage;
        EXPECT_EQ(picture ? button.PictureQuarter() : button.FaceElement(), c.expected) << "case " << i;
    }
}

TEST_F(SimpleWidgetsTest, AWindowButtonKeepsToItsWindowsBottomEdgeAndTakesEnterAsAClick)
{
    GUI_WinButton* ok = Create<GUI_WinButton>(*window, "IDD_OK", 0.3f, 0.5f, 0.1f, 0.03f);
    GUI_WinButton* cancel = Create<GUI_WinButton>(*window, "IDD_Cancel", 0.45f, 0.5f, 0.1f, 0.03f);
    float ax = 0.0f, ay = 0.0f;
    ok->GetAbsolutePosition(ax, ay);
    // 0.4 = window x 0.1 + 0.3, not the client origin 0.11.
    EXPECT_FLOAT_EQ(ax, 0.4f) << "from the window's own left edge";
    // The y of 0.5 is ignored; 0.9 is the window's bottom, 0.1 + 0.8.
    EXPECT_FLOAT_EQ(ay, 0.9f - GUI_WinButton::kFromBottom);
    window->SetHeight(0.5f);
    ok->GetAbsolutePosition(ax, ay);
    // After SetHeight(0.5) the bottom is 0.1 + 0.5 = 0.6, and the button follows it.
    EXPECT_FLOAT_EQ(ay, 0.6f - GUI_WinButton::kFromBottom);

    // x 0.45 lies inside ok (0.4 to 0.5), and ay + 0.01 is inside its 0.03 height.
    Frame(0.45f, ay + 0.01f, true);
    // (0, 0) is over no widget, so this holds only because the pressed button keeps the capture.
    EXPECT_TRUE(g_GuiRoot.IsPointerOverGUI(0.0f, 0.0f)) << "the button holds the pointer";
    Frame(0.1f, 0.01f, false);
    EXPECT_TRUE(NoCapture());
    ok->SetFocus(true);
    Keys({DIK_RETURN});
    // reports is not cleared: the click gave 1 and 2, and Enter adds one more 2.
    EXPECT_EQ(reports.kinds, (std::vector<int>{1, 2, 2}));
    Keys({DIK_RIGHT});
    EXPECT_EQ(g_FocusOwner, cancel);
    Keys({DIK_LEFT});
    EXPECT_EQ(g_FocusOwner, ok);
}

// ---- check box, slider -----------------------------------------------------------------------

TEST_F(SimpleWidgetsTest, ACheckBoxFlipsOnlyWhenItsBoxIsPressed)
{
    // Its box spans x 0.16 ... 0.18 and y 0.19 ... 0.21.
    GUI_CheckBox* box = Create<GUI_CheckBox>(*window, "IDD_Check", 0.05f, 0.04f, 0.3f, 0.04f);
    // The box width comes from element 52, so the hit areas in the cases follow from kBoxSize.
    EXPECT_FLOAT_EQ(box->boxWidth, kBoxSize);
    struct Case {
        float x, y;
        int32_t value;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {0.17f, 0.2f, 1, {1, 2}},
        {0.17f, 0.2f, 0, {1, 2}},
        {0.3f, 0.2f, 0, {2}},     // on the caption
        {0.17f, 0.215f, 0, {2}},  // below the box, inside the widget
    };
    // All cases share one box, so its value carries over: the second case flips the 1 left by the
    // first back to 0. The last two cases press off the box and report only the release.
    for (const Case& c : cases) {
        reports.Clear();
        Click(c.x, c.y);
        EXPECT_EQ(box->GetValue(), c.value) << c.x << ", " << c.y;
        EXPECT_EQ(reports.kinds, c.kinds) << c.x << ", " << c.y;
        EXPECT_TRUE(NoCapture());
    }
}

TEST_F(SimpleWidgetsTest, ASliderTakesItsPositionFromThePointerAndFollowsADrag)
{
    // 0.2 wide from x 0.16 on, its knob 0.02 wide.
    GUI_Slider* slider = Create<GUI_Slider>(*window, "IDD_Slider", 0.05f, 0.05f, 0.2f, 0.04f);
    // A new slider's range is 100. The slider spans x 0.16 to 0.36 absolute.
    EXPECT_EQ(slider->GetRange(), 100);
    struct Case {
        float along;  // from the slider's left edge
        int position;
    };
    const Case cases[] = {
        {0.11f, 53},     // trunc(0.1 / 0.19 * 100 + 0.5)
        {0.005f, 0},     // left of the knob's middle
        {0.1995f, 100},  // past the last position's middle
    };
    // Each click moves the knob to the pointer: 0.1 / 0.19 = 0.526, and 52.6 + 0.5 truncates to
    // 53.
    for (const Case& c : cases) {
        reports.Clear();
        Click(0.16f + c.along, 0.21f);
        EXPECT_EQ(slider->GetScrollPos(), c.position) << c.along;
        // The press, and the pointer's move in the release's frame, which comes first.
        EXPECT_EQ(reports.kinds, (std::vector<int>{8, 8})) << c.along;
    }

    reports.Clear();
    // Press on the slider, then move off it vertically and past its right end while held.
    Frame(0.17f, 0.21f, true);
    Frame(0.27f, 0.5f, true);
    Frame(0.5f, 0.5f, true);
    EXPECT_EQ(slider->GetScrollPos(), 100) << "the drag goes on outside the slider";
    Frame(0.5f, 0.5f, false);
    // This frame moves the pointer with the button up and adds no report; only the four frames
    // from press to release do.
    Frame(0.17f, 0.5f, false);
    EXPECT_EQ(slider->GetScrollPos(), 100) << "and ends with the release";
    EXPECT_EQ(reports.kinds, (std::vector<int>{8, 8, 8, 8}));
    EXPECT_TRUE(NoCapture());

    // Positions are clamped to 0 through the range, and SetRange resets the position to 0.
    slider->SetScrollPos(250);
    EXPECT_EQ(slider->GetScrollPos(), 100);
    slider->SetScrollPos(-3);
    EXPECT_EQ(slider->GetScrollPos(), 0);
    slider->SetScrollPos(40);
    slider->SetRange(10);
    EXPECT_EQ(slider->GetScrollPos(), 0) << "a new range starts at 0";
}

TEST_F(SimpleWidgetsTest, ASliderWithAnEmptyRangeStaysAtItsLeftEndAndOneWithNoRoomAtItsEnds)
{
    struct Case {
        const char* what;
        int range;
        float width;
        int position;
    };
    const Case cases[] = {
        {"range 0", 0, 0.2f, 0},
        {"a negative range", -5, 0.2f, 0},
        {"no wider than half the knob", 10, kKnobWidth / 2.0f, 10},
        {"no width at all", 10, 0.0f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GUI_Slider* slider = Create<GUI_Slider>(*window, "IDD_Slider", 0.05f, 0.05f, c.width, 0.04f);
        slider->SetRange(c.range);
        // Pressed, then dragged right of it: the press and moves a captured slider gets.
        slider->OnLeftDown(0.16f, 0.21f);
        slider->OnPointerMove(0.5f, 0.21f);
        slider->OnLeftUp(0.5f, 0.21f);
        EXPECT_EQ(slider->GetScrollPos(), c.position);
        const TGuiRect knob = slider->KnobRect();
        const TGuiRect filled = slider->FilledRect();
        // No range and no room must still give finite rectangles, not NaN or infinity from
        // dividing by zero.
        EXPECT_TRUE(std::isfinite(knob.x) && std::isfinite(filled.width));
        if (c.range <= 0) {
            // Knob and filled rectangles are absolute: 0.16 is the slider's left edge on screen.
            EXPECT_FLOAT_EQ(knob.x, 0.16f);
            EXPECT_FLOAT_EQ(filled.width, kKnobWidth / 2.0f);
        }
        EXPECT_TRUE(NoCapture());
        window->RemoveChild(slider);
    }
}

// ---- every press gets its release ------------------------------------------------------------

TEST_F(SimpleWidgetsTest, AWidgetDisabledOrHiddenWhileItHoldsThePointerLetsGoOnTheRelease)
{
    using Make = std::function<Base_Widget*()>;
    struct Case {
        const char* what;
        Make make;
    };
    const Case cases[] = {
        {"button", [&] { return Create<GUI_Button>(*window, "W", 0.05f, 0.05f, 0.1f, 0.05f); }},
        {"window button", [&] { return Create<GUI_WinButton>(*window, "W", 0.05f, 0.0f, 0.1f, 0.03f); }},
        {"check box", [&] { return Create<GUI_CheckBox>(*window, "W", 0.05f, 0.05f, 0.1f, 0.05f); }},
        {"slider", [&] { return Create<GUI_Slider>(*window, "W", 0.05f, 0.05f, 0.1f, 0.05f); }},
    };
    for (const Case& c : cases) {
        for (const bool hide : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (hide ? " hidden" : " disabled"));
            // A fresh widget for each type and each of hide and disable. The window button is
            // given y 0.0, but its real place is read back with GetAbsolutePosition.
            Base_Widget* widget = c.make();
            float ax = 0.0f, ay = 0.0f;
            widget->GetAbsolutePosition(ax, ay);
            // The check box's box is at its left end.
            Frame(ax + 0.005f, ay + widget->GetHeight() / 2.0f, true);
            ASSERT_FALSE(NoCapture()) << "the press took the pointer";
            hide ? widget->Hide() : widget->SetEnabled(false);
            // The release lands far from the widget, after it was hidden or disabled while holding
            // the pointer.
            Frame(0.5f, 0.5f, false);
            EXPECT_TRUE(NoCapture());
            window->RemoveChild(widget);
        }
    }
}

// ---- edit box --------------------------------------------------------------------------------

TEST_F(SimpleWidgetsTest, AnEditBoxTakesWhatItsModeAllows)
{
    struct Case {
        int32_t mode;
        std::vector<std::string> frames;  // typed text, a frame each
        std::string expected;
    };
    // Traced cases: a minus kept as the first character but refused after a digit ("1-2" gives
    // "12"); a second dot refused ("-1.5" then ".2" gives "-1.52"); the unsigned decimal mode
    // dropping both the minus and the "e".
    const Case cases[] = {
        {GUI_EditBox::kAnyText, {"Ab -.", "?"}, "Ab -.?"},
        {GUI_EditBox::kReadOnly, {"12"}, ""},
        {GUI_EditBox::kSignedInteger, {"-", "1", "."}, "-1"},
        {GUI_EditBox::kSignedInteger, {"1-2"}, "12"},
        {GUI_EditBox::kSignedDecimal, {"-1.5", ".2"}, "-1.52"},
        {GUI_EditBox::kUnsignedDecimal, {"-3.2e"}, "3.2"},
        {5, {"-1.5x"}, "15"},
        {17, {"7"}, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        GUI_EditBox* edit = Create<GUI_EditBox>(*window, "IDD_Edit", 0.05f, 0.05f, 0.2f, 0.04f);
        edit->SetMode(c.mode);
        // (0.2, 0.21) lies inside the box at x 0.16 to 0.36 and y 0.19 to 0.23, and the click must
        // give it the focus before any typing.
        Click(0.2f, 0.21f);
        ASSERT_EQ(g_FocusOwner, edit) << "a click gives the box the focus";
        for (const std::string& typed : c.frames) {
            Keys({}, typed);
        }
        EXPECT_EQ(edit->GetText(), c.expected);
        window->RemoveChild(edit);
    }
}

TEST_F(SimpleWidgetsTest, AnEditBoxErasesWithBackspaceAndEnterReportsAndGivesUpTheFocus)
{
    GUI_EditBox* edit = Create<GUI_EditBox>(*window, "IDD_Edit", 0.05f, 0.05f, 0.2f, 0.04f);
    // Enter gives up the focus, so each pass clears the text and focuses the box again.
    for (const int enter : {DIK_RETURN, DIK_NUMPADENTER}) {
        edit->SetText("");
        edit->SetFocus(true);
        Keys({}, "name");
        Keys({DIK_BACK});
        // "nam" becomes "nax", so a backspace is applied before text typed in the same frame; the
        // other order would give "nam".
        Keys({DIK_BACK}, "x");
        EXPECT_EQ(edit->GetText(), "nax");
        reports.Clear();
        Keys({enter});
        EXPECT_EQ(reports.kinds, std::vector<int>{5});
        EXPECT_EQ(g_FocusOwner, nullptr);
        EXPECT_FALSE(edit->IsFocused());
    }
    // The focus is gone after the loop, so this text is dropped.
    Keys({}, "lost");
    EXPECT_EQ(edit->GetText(), "nax") << "without the focus";

    edit->SetFocus(true);
    // 400 characters go onto "nax"; the text stops at kMaxText.
    Keys({}, std::string(200, 'a'));
    Keys({}, std::string(200, 'b'));
    EXPECT_EQ(edit->GetText().size(), Base_Widget::kMaxText);
    // The kept text starts with "naxa", so the overflow is cut from the end, not the start.
    EXPECT_EQ(edit->GetText().substr(0, 4), "naxa");
}

// ---- labels, window, panel -------------------------------------------------------------------

// Counts the double clicks that reach it.
class DoubleClicks : public Base_Widget {
public:
    // Counts each double click dispatched to it, showing that the label passes the gesture on to a
    // child under the pointer.
    void OnDoubleClick(float, float) override { ++count; }
    int count = 0;
};

TEST_F(SimpleWidgetsTest, ALabelReportsADoubleClickAndPassesItOn)
{
    GUI_Static* label = Create<GUI_Static>(*window, "IDD_Label", 0.05f, 0.05f, 0.3f, 0.1f);
    // Placed at the label's own origin, at (0.16, 0.19) absolute, so the point (0.2, 0.2) is over
    // both widgets.
    DoubleClicks* inside = Create<DoubleClicks>(*label, "IDD_Inside", 0.0f, 0.0f, 0.1f, 0.05f);
    // The first press comes 1000 after setup, so it cannot pair with anything. The next three
    // frames are 100 apart, so the second press pairs with the first.
    Frame(0.2f, 0.2f, true);
    Frame(0.2f, 0.2f, false, false, 100);
    EXPECT_TRUE(reports.kinds.empty()) << "a single click";
    Frame(0.2f, 0.2f, true, false, 100);
    Frame(0.2f, 0.2f, false, false, 100);
    EXPECT_EQ(reports.kinds, std::vector<int>{11});
    EXPECT_EQ(inside->count, 1);
}

TEST_F(SimpleWidgetsTest, SkinningSetsFlagsSizesAndInsets)
{
    GUI_Static label;
    label.SetFramed(true);
    label.SetHighlighted(true);
    label.SetHasImage(true);
    label.SetCentred(true);
    label.ApplySkin(skin);
    // Flags set before ApplySkin are all cleared by it, since this skin sets none of them.
    EXPECT_FALSE(label.IsFramed() || label.IsHighlighted() || label.HasImage() || label.IsCentred());

    struct Case {
        Base_Widget* widget;
        int element;
    };
    GUI_Window framed;
    GUI_Panel panel;
    // Both the window and the panel take their four insets unchanged from their skin elements.
    for (const Case& c : {Case{&framed, kWindowElement}, Case{&panel, kPanelElement}}) {
        ASSERT_TRUE(c.widget->ApplySkin(skin));
        const TGuiSkinElement& e = skin.elements[size_t(c.element)];
        EXPECT_EQ(
            (std::vector<float>{c.widget->insetLeft, c.widget->insetTop, c.widget->insetRight, c.widget->insetBottom}),
            (std::vector<float>{e.left, e.top, e.right, e.bottom}))
            << c.widget->GetTypeName();
    }

    GUI_Skin empty;
    GUI_Slider slider;
    // An empty skin has no elements, so ApplySkin reports failure. After SetSize the knob
    // rectangle must still be finite.
    EXPECT_FALSE(slider.ApplySkin(empty)) << "without a skin the knob has no size";
    slider.SetSize(0.2f, 0.04f);
    EXPECT_TRUE(std::isfinite(slider.KnobRect().x));
}

}  // namespace
