// The GUI drawn on the offscreen device with the build's skin and font: a panel's skin element
// covers its rectangle and nothing else, its caption's glyphs show on it, a child reaching past
// its parent's client area is cut at the edge, but an open combo box's list is not; a colour
// swatch (a label with the picture flag and no picture) shows its colour alone; every widget
// draws over its own rectangle and nowhere else.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "SceneDevice.h"
#include "TempWorkingDirectory.h"
#include "app/CVideoDevice.h"
#include "app/EditorRenderStates.h"
#include "gui/GUI_ComboBox.h"
#include "gui/GUI_ListBox.h"
#include "gui/GUI_Rollout.h"
#include "gui/GUI_RolloutCollector.h"
#include "gui/GUI_Root.h"
#include "gui/GUI_ScrollBar.h"
#include "gui/GUI_Static.h"
#include "gui/GUI_TabControl.h"
#include "gui/GUI_TabSheet.h"
#include "gui/GUI_TreeList.h"
#include "gui/GUI_Window.h"

namespace {

namespace fs = std::filesystem;

// Size of the offscreen frame, and the clear colour. Any pixel still equal to kBlack after a frame
// was not drawn.
constexpr int kWidth = 640, kHeight = 480;
constexpr uint32_t kBlack = 0xFF000000u;

// A widget that draws a skin element over itself and its text at its top left.
class Plate : public Base_Widget {
public:
    // The plate shows itself on construction, so it is drawn without any loader showing it.
    Plate(const std::string& plateName, const TGuiRect& r, int skinElement) : element_(skinElement)
    {
        SetName(plateName);
        SetPosition(r.x, r.y);
        SetSize(r.width, r.height);
        Show();
    }
    // The skin element is clipped to the parent's client rectangle, which is how a child reaching
    // past its parent gets cut. The caption is clipped to the plate's own clip rectangle and drawn
    // black at 0.05 high, 0.01 in from the top left.
    void Draw(GUI_Skin& skin) override
    {
        TGuiRect area;
        GetAbsolutePosition(area.x, area.y);
        area.width = width;
        area.height = height;
        const TGuiRect clip = GetParentClientRect();
        skin.DrawElement(element_, clip, area, 0xFFFFFFFF, depth);
        if (!text.empty()) {
            skin.DrawText(text, GetClipRect(false), area.x + 0.01f, area.y + 0.01f, 0.05f, 0xFF000000, false, depth);
        }
    }

private:
    int element_;
};

class GuiRenderTest : public testing::Test {
protected:
    // The generated GUI data is copied into Data/GUI under the temporary working directory before
    // the device is opened there. The test is skipped when the build produced no such data.
    void SetUp() override
    {
        const fs::path built = fs::path(MORVEL_BINARY_DIR) / "run/Data/GUI";
        if (!fs::is_directory(built)) {
            GTEST_SKIP() << "no generated GUI data in " << built;
        }
        fs::create_directories(folder.Path() + "/Data");
        fs::copy(built, folder.Path() + "/Data/GUI", fs::copy_options::recursive);
        device.Open(folder.Path(), "gui", kWidth, kHeight);
        // A fatal failure while opening the device stops setup before the device is used.
        if (HasFatalFailure()) {
            return;
        }
        SetEditorRenderStates(g_VideoDevice, 0.7068583f, 0.5759587f);
        ASSERT_TRUE(g_GuiRoot.Init());
    }
    void TearDown() override { g_GuiRoot.DeleteChildren(); }

    // Clears to black, renders the whole root inside one scene and reads back the frame. A failed
    // readback fails the test.
    gpu::Image Frame()
    {
        g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f);
        g_VideoDevice.BeginScene();
        g_GuiRoot.Render();
        g_VideoDevice.EndScene();
        gpu::Image image;
        EXPECT_TRUE(g_VideoDevice.Device()->ReadBackBuffer(image));
        return image;
    }
    // Turns fractions of the screen into a pixel, truncating. For example, 0.5 on a 640-wide frame
    // gives column 320.
    static uint32_t At(const gpu::Image& image, float x, float y)
    {
        return image.At(int(x * float(image.width)), int(y * float(image.height)));
    }
    // The first element that fills its whole area with one piece.
    static int FillingElement()
    {
        for (int i = 0; i < g_GuiRoot.skin.ElementCount(); ++i) {
            if (g_GuiRoot.skin.elements[size_t(i)].kind == int(GuiSkinKind::Stretched)) {
                return i;
            }
        }
        return -1;
    }

    TempWorkingDirectory folder;
    scenetest::SceneDevice device;
};

// The panel spans 0.25 to 0.75. The child's position is relative to the panel, so it spans 0.55 to
// 0.95 across and 0.55 to 0.65 down. Sample x 0.7 lies inside the panel and x 0.8 lies past its
// edge.
TEST_F(GuiRenderTest, APanelCoversItsRectangleAndShowsItsCaptionAndItsChildIsCutAtItsEdge)
{
    const int filling = FillingElement();
    ASSERT_GE(filling, 0);
    auto panel = std::make_unique<Plate>("Panel", TGuiRect{0.25f, 0.25f, 0.5f, 0.5f}, filling);
    Plate* raw = panel.get();
    g_GuiRoot.AddChild(std::move(panel));
    // Reaching 0.2 past the panel's right edge.
    raw->AddChild(std::make_unique<Plate>("Child", TGuiRect{0.3f, 0.3f, 0.4f, 0.1f}, filling));

    const gpu::Image plain = Frame();
    EXPECT_NE(At(plain, 0.5f, 0.5f), kBlack) << "the skin is drawn";
    EXPECT_EQ(At(plain, 0.1f, 0.5f), kBlack);
    EXPECT_EQ(At(plain, 0.9f, 0.5f), kBlack);
    EXPECT_EQ(At(plain, 0.8f, 0.6f), kBlack) << "the child is cut at its parent's edge";
    EXPECT_NE(At(plain, 0.7f, 0.6f), kBlack);

    raw->SetText("Morvel");
    const gpu::Image captioned = Frame();
    // Counts pixels that changed in the strip from 0.26 to 0.31 down and 0.26 to 0.4 across, where
    // the 0.05-high caption starts 0.01 inside the panel.
    int changed = 0;
    for (int y = int(0.26f * float(plain.height)); y < int(0.31f * float(plain.height)); ++y) {
        for (int x = int(0.26f * float(plain.width)); x < int(0.4f * float(plain.width)); ++x) {
            changed += captioned.At(x, y) != plain.At(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 100) << "the caption's glyphs show";
}

TEST_F(GuiRenderTest, AColourSwatchFillsItsRectangleWithItsColourInsideItsWindow)
{
    auto made = std::make_unique<GUI_Window>();
    GUI_Window* window = made.get();
    g_GuiRoot.AddChild(std::move(made));
    window->ApplySkin(g_GuiRoot.skin);
    window->SetPosition(0.2f, 0.2f);
    window->SetSize(0.6f, 0.6f);
    window->SetText("Swatch");
    window->Show();
    auto swatch = std::make_unique<GUI_Static>();
    swatch->ApplySkin(g_GuiRoot.skin);
    swatch->SetHasImage(true);
    swatch->SetColour(0xFF00C000u);
    swatch->SetPosition(0.1f, 0.1f);
    swatch->SetSize(0.2f, 0.2f);
    swatch->Show();
    window->AddChild(std::move(swatch));

    const gpu::Image image = Frame();
    // The swatch's position is relative to the window's client area, so its left is window x +
    // insetLeft + 0.1. The sample 0.1 further in lands in its middle, and the sample 0.05 to the
    // left lands on the window's face.
    const float left = 0.2f + window->insetLeft + 0.1f, top = 0.2f + window->insetTop + 0.1f;
    EXPECT_EQ(At(image, left + 0.1f, top + 0.1f), 0xFF00C000u) << "no picture: the colour alone";
    EXPECT_NE(At(image, left - 0.05f, top + 0.1f), 0xFF00C000u);
    EXPECT_NE(At(image, left - 0.05f, top + 0.1f), kBlack) << "the window's face around it";
    EXPECT_EQ(At(image, 0.1f, 0.5f), kBlack);
}

TEST_F(GuiRenderTest, AnOpenComboBoxListShowsBelowTheWindowThatCutsEverythingElse)
{
    const int filling = FillingElement();
    ASSERT_GE(filling, 0);
    // The window spans 0.25 to 0.35 down. The combo box, at 0.05 relative to it, sits at 0.3 to
    // 0.33, so its list opens below the window's clip.
    auto window = std::make_unique<Plate>("Window", TGuiRect{0.25f, 0.25f, 0.5f, 0.1f}, filling);
    Plate* raw = window.get();
    g_GuiRoot.AddChild(std::move(window));
    auto combo = std::make_unique<GUI_ComboBox>();
    combo->ApplySkin(g_GuiRoot.skin);
    combo->SetPosition(0.05f, 0.05f);
    combo->SetSize(0.3f, 0.03f);
    combo->AddItem("Linear");
    combo->Show();
    GUI_ComboBox* box = combo.get();
    raw->AddChild(std::move(combo));

    // Below the window's bottom edge (0.35), inside where the list opens (0.33 ... 0.45).
    const gpu::Image closed = Frame();
    EXPECT_EQ(At(closed, 0.4f, 0.4f), kBlack);
    // A press inside the box at y 0.31 opens the list. Once open, the list is drawn past the
    // window's bottom edge, which cuts every other child.
    box->OnLeftDown(0.4f, 0.31f);
    ASSERT_TRUE(box->IsOpen());
    const gpu::Image open = Frame();
    EXPECT_NE(At(open, 0.4f, 0.4f), kBlack);
    box->OnLeftDown(0.4f, 0.31f);
    box->OnLeftUp(0.4f, 0.31f);
}

TEST_F(GuiRenderTest, EveryListAndContainerWidgetDrawsOverItsRectangleOnly)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<Base_Widget>()> make;
    };
    const Case cases[] = {
        {"scroll bar", [] { return std::make_unique<GUI_ScrollBar>(); }},
        {"list box", [] { return std::make_unique<GUI_ListBox>(); }},
        {"combo box", [] { return std::make_unique<GUI_ComboBox>(); }},
        {"tree list", [] { return std::make_unique<GUI_TreeList>(); }},
        {"tab control", [] { return std::make_unique<GUI_TabControl>(); }},
        {"rollout", [] { return std::make_unique<GUI_Rollout>(); }},
        {"rollout collector", [] { return std::make_unique<GUI_RolloutCollector>(); }},
    };
    // The root is emptied first, so each frame shows one widget only. The same item, tree and
    // caption calls are made on every kind through Base_Widget, so each has content to draw. The
    // samples lie inside the widget, left of it, and below it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_GuiRoot.DeleteChildren();
        std::unique_ptr<Base_Widget> widget = c.make();
        widget->ApplySkin(g_GuiRoot.skin);
        widget->SetPosition(0.25f, 0.25f);
        widget->SetSize(0.5f, 0.5f);
        widget->AddItem("Item");
        widget->AddTreeItem("Folder", "Item", 1);
        widget->SetExpanded("Folder", 1);
        widget->SetText("Caption");
        widget->Show();
        g_GuiRoot.AddChild(std::move(widget));
        const gpu::Image image = Frame();
        EXPECT_NE(At(image, 0.5f, 0.6f), kBlack);
        EXPECT_EQ(At(image, 0.2f, 0.5f), kBlack);
        EXPECT_EQ(At(image, 0.5f, 0.8f), kBlack);
    }
}

}  // namespace
