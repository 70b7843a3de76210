// The widget base and the GUI root without a device: the mouse buttons read into pointer calls
// (every delivered press gets its release; double and triple clicks need the presses soon after
// each other and near), routing to the topmost visible enabled widget and to the capture, focus
// and its loss when a widget hides or goes, clipping and hit tests, and widgets by name.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/Base_Widget.h"
#include "gui/GUI_Root.h"
#include "gui/GuiPointerButtons.h"

namespace {

using Call = GuiPointerButtons::Call;

// Advance turns each frame's buttons, time and position into at most one call. The double press
// comes 100 ms after the first at the same x. The triple is 0.005 away, which still counts as
// near, while 600 ms or 0.1 away each make a plain press. Across the wrap, 0xFFFFFF00 to 0x20 is
// 288 ms, so time differences are reckoned modulo 2^32.
TEST(GuiPointerButtonsTest, EveryPressGetsItsReleaseAndClicksCountOnlyWhenSoonAndNear)
{
    struct Frame {
        bool left, right;
        uint32_t now;
        float x;
        Call call;
    };
    struct Case {
        const char* what;
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"a click of one frame", {{true, false, 0, 0.5f, Call::LeftDown}, {false, false, 16, 0.5f, Call::LeftUp}}},
        {"a held press",
         {{true, false, 0, 0.5f, Call::LeftDown},
          {true, false, 16, 0.5f, Call::None},
          {true, false, 32, 0.5f, Call::None},
          {false, false, 48, 0.5f, Call::LeftUp},
          {false, false, 64, 0.5f, Call::None}}},
        {"double, triple, then single again",
         {{true, false, 0, 0.5f, Call::LeftDown},
          {false, false, 16, 0.5f, Call::LeftUp},
          {true, false, 100, 0.5f, Call::DoubleClick},
          {true, false, 116, 0.5f, Call::None},
          {false, false, 132, 0.5f, Call::LeftUp},
          {true, false, 200, 0.505f, Call::TripleClick},
          {false, false, 216, 0.505f, Call::LeftUp},
          {true, false, 300, 0.5f, Call::LeftDown},
          {false, false, 316, 0.5f, Call::LeftUp}}},
        {"a second press too late",
         {{true, false, 0, 0.5f, Call::LeftDown},
          {false, false, 16, 0.5f, Call::LeftUp},
          {true, false, 600, 0.5f, Call::LeftDown}}},
        {"a second press too far",
         {{true, false, 0, 0.5f, Call::LeftDown},
          {false, false, 16, 0.5f, Call::LeftUp},
          {true, false, 100, 0.6f, Call::LeftDown}}},
        {"a double click across the tick counter's wrap",
         {{true, false, 0xFFFFFF00u, 0.5f, Call::LeftDown},
          {false, false, 0xFFFFFF10u, 0.5f, Call::LeftUp},
          {true, false, 0x20u, 0.5f, Call::DoubleClick}}},
        {"a right click of one frame, the left ignored while it is held",
         {{false, true, 0, 0.5f, Call::RightDown},
          {true, true, 16, 0.5f, Call::None},
          {true, false, 32, 0.5f, Call::RightUp},
          {true, false, 48, 0.5f, Call::LeftDown},
          {false, false, 64, 0.5f, Call::LeftUp}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh object per case, so no earlier press can pair with this case's first.
        GuiPointerButtons buttons;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            EXPECT_EQ(buttons.Advance(f.left, f.right, f.now, f.x, 0.5f), f.call) << "frame " << i;
        }
    }
}

// A widget that can take the focus, writes down the calls it gets and, unless it is a container,
// captures the pointer while pressed (as buttons do).
class Probe : public Base_Widget {
public:
    // Shown at once so the root hit-tests it and routes calls to it.
    Probe(const std::string& probeName, float px, float py, float w, float h, std::vector<std::string>& log,
          bool container)
        : log_(log), container_(container)
    {
        SetName(probeName);
        SetPosition(px, py);
        SetSize(w, h);
        Show();
    }
    // Lets a press move the focus here, as the focus tests expect.
    bool CanFocus() const override { return true; }
    // Logs before calling the base, so the log keeps the order in which the root called the
    // probes.
    void OnLeftDown(float px, float py) override
    {
        log_.push_back(name + " down");
        Grab();
        Base_Widget::OnLeftDown(px, py);
    }
    // A container never took the capture, so only a leaf gives it back.
    void OnLeftUp(float px, float py) override
    {
        log_.push_back(name + " up");
        if (!container_) {
            ReleaseCapture(this);
        }
        Base_Widget::OnLeftUp(px, py);
    }
    // A double click stands in for a press and still gets its release, so it captures again like
    // OnLeftDown.
    void OnDoubleClick(float px, float py) override
    {
        log_.push_back(name + " double");
        Grab();
        Base_Widget::OnDoubleClick(px, py);
    }

private:
    void Grab()
    {
        if (!container_) {
            SetCapture(this);
        }
    }

    // Refers to the fixture's log, which outlives every probe because TearDown deletes them.
    std::vector<std::string>& log_;
    bool container_;
};

class WidgetTreeTest : public testing::Test {
protected:
    // The root is global, so it is emptied before each test and again after.
    void SetUp() override { g_GuiRoot.DeleteChildren(); }
    // Capture and dialogState live on the global root and would leak into the next test.
    void TearDown() override
    {
        g_GuiRoot.DeleteChildren();
        g_GuiRoot.capture = nullptr;
        g_GuiRoot.dialogState = 0;
    }

    // The parent owns the probe; the pointer returned is valid until the parent deletes it.
    Probe* Add(Base_Widget& parent, const std::string& probeName, float px, float py, float w, float h,
               bool container = false)
    {
        auto probe = std::make_unique<Probe>(probeName, px, py, w, h, log, container);
        Probe* raw = probe.get();
        parent.AddChild(std::move(probe));
        return raw;
    }
    // Each test gives the time itself, so it decides which presses are soon enough to pair.
    void Frame(float px, float py, bool left, uint32_t now)
    {
        TGuiPointerInput input;
        input.x = px;
        input.y = py;
        input.leftHeld = left;
        input.now = now;
        g_GuiRoot.UpdateWith(input, true);
    }

    std::vector<std::string> log;
};

TEST_F(WidgetTreeTest, AOneFrameClickReleasesTheCaptureSoTheNextClickGoesWhereItIs)
{
    // Window is a container and takes no capture. Delete sits at 0.2 to 0.3 on the screen (0.1 +
    // 0.1), so a press at 0.25 reaches both.
    Probe* window = Add(g_GuiRoot, "Window", 0.1f, 0.1f, 0.5f, 0.5f, true);
    Add(*window, "Delete", 0.1f, 0.1f, 0.1f, 0.1f);
    Add(g_GuiRoot, "Other", 0.7f, 0.7f, 0.2f, 0.2f);
    Frame(0.25f, 0.25f, true, 0);
    Frame(0.25f, 0.25f, false, 16);
    EXPECT_EQ(g_GuiRoot.capture, nullptr);
    EXPECT_EQ(window->capture, nullptr);
    // Nothing holds the pointer and no widget is at 0.95, 0.05; the check at 3100 shows the answer
    // turns true while one holds it.
    EXPECT_FALSE(g_GuiRoot.IsPointerOverGUI(0.95f, 0.05f));
    // 2000 ms later, far from the last press, so this is a plain press on Other.
    Frame(0.8f, 0.8f, true, 2000);
    Frame(0.8f, 0.8f, false, 2016);
    EXPECT_EQ(log, (std::vector<std::string>{"Window down", "Delete down", "Delete up", "Other down", "Other up"}));
    // A double click's press is released too.
    log.clear();
    Frame(0.25f, 0.25f, true, 3000);
    Frame(0.25f, 0.25f, false, 3016);
    Frame(0.25f, 0.25f, true, 3100);
    EXPECT_TRUE(g_GuiRoot.IsPointerOverGUI(0.95f, 0.05f)) << "while a widget holds the pointer";
    Frame(0.25f, 0.25f, false, 3116);
    EXPECT_EQ(g_GuiRoot.capture, nullptr);
    // The press at 3100 comes 100 ms after the one at 3000: Window and Delete both get the double,
    // and its release goes to Delete.
    EXPECT_EQ(log, (std::vector<std::string>{"Window down", "Delete down", "Delete up", "Window double",
                                             "Delete double", "Delete up"}));
}

TEST_F(WidgetTreeTest, PressesGoToTheTopmostVisibleEnabledWidgetAndTakeTheFocus)
{
    Probe* back = Add(g_GuiRoot, "Back", 0.0f, 0.0f, 0.6f, 0.6f);
    Probe* front = Add(g_GuiRoot, "Front", 0.2f, 0.2f, 0.6f, 0.6f);
    // Front was added later and lies over Back, but disabled it is passed over.
    front->SetEnabled(false);
    Frame(0.3f, 0.3f, true, 0);
    Frame(0.3f, 0.3f, false, 16);
    EXPECT_EQ(log, (std::vector<std::string>{"Back down", "Back up"})) << "a disabled widget is passed over";
    EXPECT_EQ(g_FocusOwner, back);
    front->SetEnabled(true);
    log.clear();
    Frame(0.3f, 0.3f, true, 1000);
    EXPECT_EQ(log, (std::vector<std::string>{"Front down"}));
    EXPECT_EQ(g_FocusOwner, front);
    EXPECT_FALSE(back->IsFocused());
    EXPECT_TRUE(front->hot);
    Frame(0.3f, 0.3f, false, 1016);
    // On the edge is outside.
    EXPECT_FALSE(front->HitTest(0.2f, 0.5f));
    EXPECT_TRUE(front->HitTest(0.2001f, 0.5f));
}

TEST_F(WidgetTreeTest, HidingOrDeletingAWidgetTakesTheFocusFromAnythingInside)
{
    Probe* window = Add(g_GuiRoot, "Window", 0.0f, 0.0f, 1.0f, 1.0f);
    Probe* panel = Add(*window, "Panel", 0.0f, 0.0f, 1.0f, 1.0f);
    Probe* edit = Add(*panel, "Edit", 0.0f, 0.0f, 0.5f, 0.1f);
    edit->SetFocus(true);
    EXPECT_EQ(g_FocusOwner, edit);
    // Hiding the window takes the focus from a widget two levels down.
    window->Hide();
    EXPECT_EQ(g_FocusOwner, nullptr) << "the focus owner lies two levels down";
    EXPECT_FALSE(edit->IsFocused());
    window->Show();
    edit->SetFocus(true);
    // Removing the child deletes it and clears both the focus and the root's capture.
    g_GuiRoot.SetCapture(edit);
    panel->RemoveChild(edit);
    EXPECT_EQ(g_FocusOwner, nullptr);
    EXPECT_EQ(g_GuiRoot.capture, nullptr) << "nothing keeps pointing at a deleted widget";
}

TEST_F(WidgetTreeTest, FocusMovesAmongBrothersAndComesToTheFront)
{
    Probe* window = Add(g_GuiRoot, "Window", 0.0f, 0.0f, 1.0f, 1.0f);
    Probe* a = Add(*window, "A", 0.0f, 0.0f, 0.1f, 0.1f);
    Probe* b = Add(*window, "B", 0.2f, 0.0f, 0.1f, 0.1f);
    Probe* c = Add(*window, "C", 0.4f, 0.0f, 0.1f, 0.1f);
    window->FocusFirst();
    EXPECT_EQ(g_FocusOwner, a);
    window->FocusNext();
    window->FocusNext();
    EXPECT_EQ(g_FocusOwner, c);
    window->FocusNext();
    EXPECT_EQ(g_FocusOwner, a) << "wraps round";
    window->FocusPrevious();
    EXPECT_EQ(g_FocusOwner, c);
    // b moves to the last place among its brothers, c drops to index 1, and b takes the focus from
    // c.
    b->BringToFront();
    EXPECT_EQ(window->ChildAt(2), b);
    EXPECT_EQ(window->IndexOfChild(c), 1);
    EXPECT_EQ(g_FocusOwner, b);
    EXPECT_FALSE(c->IsFocused());
}

TEST_F(WidgetTreeTest, AChildIsClippedToItsParentsClientArea)
{
    Probe* window = Add(g_GuiRoot, "Window", 0.1f, 0.1f, 0.4f, 0.4f);
    window->insetLeft = 0.01f;
    window->insetTop = 0.05f;
    window->insetRight = 0.01f;
    window->insetBottom = 0.01f;
    Probe* wide = Add(*window, "Wide", -0.05f, 0.3f, 1.0f, 0.2f);
    float ax = 0.0f, ay = 0.0f;
    wide->GetAbsolutePosition(ax, ay);
    EXPECT_FLOAT_EQ(ax, 0.06f);
    EXPECT_FLOAT_EQ(ay, 0.45f);
    const TGuiRect clip = wide->GetClipRect(false);
    EXPECT_FLOAT_EQ(clip.x, 0.11f);
    EXPECT_FLOAT_EQ(clip.y, 0.45f);
    EXPECT_NEAR(clip.width, 0.49f - 0.11f, 1e-6f);
    EXPECT_NEAR(clip.height, 0.49f - 0.45f, 1e-6f);
}

TEST_F(WidgetTreeTest, WidgetsByNameAndTheLatchedEvent)
{
    Probe* window = Add(g_GuiRoot, "Window", 0.0f, 0.0f, 0.5f, 0.5f);
    Add(*window, "IDD_Name", 0.0f, 0.0f, 0.2f, 0.1f);
    // Text longer than kMaxText is cut to kMaxText.
    g_GuiRoot.SetTextOf("IDD_Name", std::string(400, 'x'));
    EXPECT_EQ(g_GuiRoot.GetTextOf("IDD_Name").size(), Base_Widget::kMaxText);
    EXPECT_FLOAT_EQ(g_GuiRoot.GetWidthOf("IDD_Name"), 0.2f);
    EXPECT_EQ(g_GuiRoot.FindByName("idd_name"), nullptr) << "names match exactly";
    // A name no widget has: setters do nothing, getters give the neutral value.
    g_GuiRoot.SetTextOf("Nobody", "x");
    EXPECT_EQ(g_GuiRoot.GetTextOf("Nobody"), "");
    EXPECT_EQ(g_GuiRoot.GetWidthOf("Nobody"), 0.0f);
    EXPECT_EQ(g_GuiRoot.ItemCountOf("Nobody"), -1);
    EXPECT_EQ(g_GuiRoot.GetSelectedOf("Nobody"), -1);
    EXPECT_FALSE(g_GuiRoot.IsVisibleOf("Nobody"));
    // When a lookup fails, the out values keep what they held.
    std::string item = "kept", folder = "kept";
    int32_t id = 7;
    EXPECT_FALSE(g_GuiRoot.GetTreeSelectionOf("Nobody", item, folder, id));
    EXPECT_FALSE(g_GuiRoot.NextEntryOf("Window", item, folder, id)) << "a widget without a tree";
    EXPECT_EQ(item + folder + std::to_string(id), "keptkept7");
    EXPECT_EQ(g_GuiRoot.ChildCountOf("Window"), 1);

    // Report reaches the root only through a command target, and the root latches the name and
    // kind.
    g_GuiRoot.FindByName("IDD_Name")->SetCommandTarget(&g_GuiCommand);
    g_GuiRoot.FindByName("IDD_Name")->Report(2);
    EXPECT_TRUE(g_GuiRoot.IsEvent("IDD_Name", 2));
    EXPECT_FALSE(g_GuiRoot.IsEvent("IDD_Name", 5));
    // Any later frame clears the latched event, even one with no press.
    Frame(0.9f, 0.9f, false, 0);
    EXPECT_FALSE(g_GuiRoot.IsEvent("IDD_Name", 2)) << "an event lasts one frame";
}

}  // namespace
