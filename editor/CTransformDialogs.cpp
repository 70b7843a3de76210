/*
 * Connects the panel's transform buttons and F11 to three dialogs that share one cursor. Editor
 * modes 1 to 3 pick kButtons[mode - 1] and give the cursor mode mode - 1, while Dialog maps any
 * other value to the move dialog.
 */
#include "editor/CTransformDialogs.h"

#include "app/CInput.h"
#include "editor/CTransformCursor.h"
#include "gui/GUI_Root.h"
#include "platform/KeyCodes.h"

namespace {

constexpr int kClicked = 2;
constexpr int kRightClicked = 4;
constexpr int kEnter = 5;

}  // namespace

CTransformDialog& CTransformDialogs::Dialog(int mode)
{
    switch (mode) {
    case kRotate: return rotate_;
    case kScale: return scale_;
    default: return move_;
    }
}

void CTransformDialogs::SetMode(int mode)
{
    // An out-of-range mode leaves the buttons and the cursor untouched; mode 2 presses
    // IDCP_Rotate, releases the other two and gives the cursor mode 1.
    if (mode < kMove || mode > kScale) {
        return;
    }
    mode_ = mode;
    for (int m = kMove; m <= kScale; ++m) {
        g_GuiRoot.SetValueOf(kButtons[m - 1], m == mode ? 1 : 0);
    }
    cursor_.SetMode(mode - 1);
}

void CTransformDialogs::Open(int mode)
{
    if (cursor_.enabled) {
        Dialog(mode).Open(cursor_);
    }
}

bool CTransformDialogs::ProcessCommands(bool keysFree)
{
    for (int m = kMove; m <= kScale; ++m) {
        const char* button = kButtons[m - 1];
        // A click or Enter on a button wins over a right click on it in the same frame.
        if (g_GuiRoot.IsEvent(button, kClicked) || g_GuiRoot.IsEvent(button, kEnter)) {
            SetMode(m);
        } else if (g_GuiRoot.IsEvent(button, kRightClicked)) {
            Open(m);
        }
    }
    if (keysFree && g_Input.Key(DIK_F11, CInput::kPressed)) {
        Open(mode_);
    }
    bool changed = false;
    for (int m = kMove; m <= kScale; ++m) {
        // The call comes before ||, so each dialog is processed even after an earlier one reported
        // a change.
        changed = Dialog(m).ProcessCommands(cursor_) || changed;
    }
    return changed;
}

bool CTransformDialogs::ReadBack()
{
    bool changed = false;
    for (int m = kMove; m <= kScale; ++m) {
        changed = Dialog(m).ReadBack(cursor_) || changed;
    }
    return changed;
}

void CTransformDialogs::OnSelectionChanged()
{
    for (int m = kMove; m <= kScale; ++m) {
        Dialog(m).Rekeep(cursor_);
    }
}

void CTransformDialogs::CloseAll()
{
    for (int m = kMove; m <= kScale; ++m) {
        g_GuiRoot.ShowWidget(Dialog(m).Window(), false);
    }
}
