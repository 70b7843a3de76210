/*
 * Builds the text-input dialog and hands its command target on to its children.
 */
#include "gui/GUI_EditBoxWin.h"

#include <memory>

#include "gui/GUI_Button.h"
#include "gui/GUI_EditBox.h"
#include "gui/GUI_Static.h"
#include "gui/GuiWidgetLook.h"

namespace {

constexpr float kWidth = 320.0f, kHeight = 123.0f;

}  // namespace

bool GUI_EditBoxWin::ApplySkin(GUI_Skin& skin)
{
    const bool framed = GUI_Window::ApplySkin(skin);
    const TGuiRect size = TGuiRect{0.0f, 0.0f, kWidth, kHeight}.Normalised();
    SetSize(size.width, size.height);
    // In normalised screen units, (1 − width) / 2 leaves equal margins: width 0.3 sits at x 0.35.
    SetPosition((1.0f - size.width) / 2.0f, (1.0f - size.height) / 2.0f);
    DeleteChildren();
    AddGuiChild<GUI_Static>(*this, skin, "", 20, 20, 70, 26, "Text");
    AddGuiChild<GUI_EditBox>(*this, skin, kEditBox, 90, 20, 200, 26, "0");
    AddGuiChild<GUI_Button>(*this, skin, kOk, 90, 55, 70, 26, "Ok")->SetCentred(true);
    AddGuiChild<GUI_Button>(*this, skin, kCancel, 170, 55, 70, 26, "Cancel")->SetCentred(true);
    return framed;
}

void GUI_EditBoxWin::SetCommandTarget(GUI_Command* target)
{
    GUI_Window::SetCommandTarget(target);
    // Each direct child reports to the dialog's target, so Ok, Cancel and the edit box reach
    // whoever opened it.
    for (const std::unique_ptr<Base_Widget>& child : children) {
        child->SetCommandTarget(target);
    }
}
