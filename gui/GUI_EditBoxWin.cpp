#include "gui/GUI_EditBoxWin.h"

#include <memory>

#include "gui/GUI_Button.h"
#include "gui/GUI_EditBox.h"
#include "gui/GUI_Static.h"

namespace {

constexpr float kWidth = 320.0f, kHeight = 123.0f;

// A child at (x, y) of `w` x `h` virtual pixels in the client area.
template <typename Widget>
Base_Widget* Add(Base_Widget& parent, GUI_Skin& skin, const char* name, float x, float y, float w, float h,
                 const char* text)
{
    auto made = std::make_unique<Widget>();
    Base_Widget* widget = made.get();
    parent.AddChild(std::move(made));
    widget->SetName(name);
    widget->ApplySkin(skin);
    const TGuiRect rect = TGuiRect{x, y, w, h}.Normalised();
    widget->SetPosition(rect.x, rect.y);
    widget->SetSize(rect.width, rect.height);
    widget->SetText(text);
    widget->Show();
    return widget;
}

}  // namespace

bool GUI_EditBoxWin::ApplySkin(GUI_Skin& skin)
{
    const bool framed = GUI_Window::ApplySkin(skin);
    const TGuiRect size = TGuiRect{0.0f, 0.0f, kWidth, kHeight}.Normalised();
    SetSize(size.width, size.height);
    SetPosition((1.0f - size.width) / 2.0f, (1.0f - size.height) / 2.0f);
    DeleteChildren();
    Add<GUI_Static>(*this, skin, "", 20, 20, 70, 26, "Text");
    Add<GUI_EditBox>(*this, skin, kEditBox, 90, 20, 200, 26, "0");
    Add<GUI_Button>(*this, skin, kOk, 90, 55, 70, 26, "Ok")->SetCentred(true);
    Add<GUI_Button>(*this, skin, kCancel, 170, 55, 70, 26, "Cancel")->SetCentred(true);
    return framed;
}

void GUI_EditBoxWin::SetCommandTarget(GUI_Command* target)
{
    GUI_Window::SetCommandTarget(target);
    for (const std::unique_ptr<Base_Widget>& child : children) {
        child->SetCommandTarget(target);
    }
}
