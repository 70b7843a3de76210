#pragma once
// What the widget tests share: a skin made in memory whose pieces have sizes easy to reckon
// with, a window on the GUI root to put widgets in, and frames of pointer input through the
// root with the event each frame latched.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/Base_Widget.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_CheckBox.h"
#include "gui/GUI_Root.h"
#include "gui/GUI_Skin.h"
#include "gui/GuiSkinFile.h"

namespace widgettest {

// Every piece 16 x 16 virtual pixels unless a widget's proportions come from it.
constexpr float kPiece = 16.0f / kGuiVirtualWidth;
constexpr float kArrowWidth = 16.0f / kGuiVirtualWidth;    // horizontal scroll arrows
constexpr float kArrowHeight = 12.0f / kGuiVirtualHeight;  // vertical scroll arrows
constexpr float kTabHeight = 24.0f / kGuiVirtualHeight;
constexpr float kTabArrows = 32.0f / kGuiVirtualWidth;
constexpr float kHeaderHeight = 20.0f / kGuiVirtualHeight;
constexpr float kInset = 4.0f / kGuiVirtualWidth;

// The class of a widget as the tests name it. Buttons and check boxes keep the base's type
// name, so they are told apart by what they are; a label with the image flag is a swatch when
// it has no picture of its own.
inline std::string ClassOf(Base_Widget& widget)
{
    if (dynamic_cast<GUI_Button*>(&widget)) {
        return "Button";
    }
    if (dynamic_cast<GUI_CheckBox*>(&widget)) {
        return "CheckBox";
    }
    const std::string type = widget.GetTypeName();
    if (type == "Static" && widget.HasImage()) {
        return widget.GetImage().index < 0 ? "Static+image" : "Static+picture";
    }
    return type;
}

inline void FillSkin(GUI_Skin& skin)
{
    skin.elements.resize(kGuiSkinElementCount);
    for (TGuiSkinElement& element : skin.elements) {
        element.kind = int32_t(GuiSkinKind::Stretched);
        element.pieces = {TGuiSkinPiece{kPiece, 16.0f / kGuiVirtualHeight, 0, 0, 0.1f, 0.1f}};
    }
    skin.elements[15].pieces[0].width = kArrowWidth;
    skin.elements[20].pieces[0].height = kArrowHeight;
    skin.elements[40].pieces[0].width = kTabArrows;
    skin.elements[40].pieces[0].height = kTabHeight;
    skin.elements[45].pieces[0].height = kHeaderHeight;
    for (int insets : {36, 43, 47}) {
        TGuiSkinElement& e = skin.elements[size_t(insets)];
        e.left = e.top = e.right = e.bottom = kInset;
    }
}

class WidgetTable : public testing::Test {
protected:
    void SetUp() override
    {
        FillSkin(skin);
        now += 10000;
        g_GuiRoot.DeleteChildren();
        auto made = std::make_unique<Base_Widget>();
        made->SetName("Window");
        made->SetPosition(0.0f, 0.0f);
        made->SetSize(1.0f, 1.0f);
        made->Show();
        window = made.get();
        g_GuiRoot.AddChild(std::move(made));
    }
    void TearDown() override
    {
        g_GuiRoot.DeleteChildren();
        g_GuiRoot.capture = nullptr;
        if (g_FocusOwner) {
            g_FocusOwner->KillFocus();
        }
    }

    // A widget of the kind on the skin, reporting through the root.
    template <typename Widget>
    Widget* Put(const std::string& widgetName, const TGuiRect& r, Base_Widget* parent = nullptr)
    {
        auto made = std::make_unique<Widget>();
        made->SetName(widgetName);
        made->ApplySkin(skin);
        made->SetPosition(r.x, r.y);
        made->SetSize(r.width, r.height);
        made->SetCommandTarget(&g_GuiCommand);
        made->Show();
        Widget* raw = made.get();
        (parent ? parent : window)->AddChild(std::move(made));
        return raw;
    }

    // One frame; the event it latched, as "name kind", or "" for none.
    std::string Frame(float px, float py, bool left, float wheel = 0.0f)
    {
        TGuiPointerInput input;
        input.x = px;
        input.y = py;
        input.leftHeld = left;
        input.wheel = wheel;
        input.now = now;
        now += 16;
        g_GuiRoot.UpdateWith(input, true);
        return g_GuiRoot.EventKind() ? g_GuiRoot.EventName() + " " + std::to_string(g_GuiRoot.EventKind()) : "";
    }
    // A press in one frame and its release in the next, long after any earlier press; the
    // events of both frames, joined by "|".
    std::string Click(float px, float py)
    {
        now += 1000;
        const std::string down = Frame(px, py, true);
        return down + "|" + Frame(px, py, false);
    }

    // The middle of a widget on the screen.
    static void Middle(const std::string& widgetName, float& x, float& y)
    {
        Base_Widget* widget = g_GuiRoot.FindByName(widgetName);
        ASSERT_NE(widget, nullptr) << widgetName;
        widget->GetAbsolutePosition(x, y);
        x += widget->GetWidth() / 2.0f;
        y += widget->GetHeight() / 2.0f;
    }
    // A click in the middle of the widget of that name.
    std::string ClickOn(const std::string& widgetName)
    {
        float x = 0.0f, y = 0.0f;
        Middle(widgetName, x, y);
        return Click(x, y);
    }

    GUI_Skin skin;
    Base_Widget* window = nullptr;
    // The root remembers the last press across tests: the clock only goes on, so no test's
    // first press makes a double click with the last test's.
    static inline uint32_t now = 100000;
};

}  // namespace widgettest
