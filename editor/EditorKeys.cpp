/*
 * Wraps g_Input and the GUI root for the editor. Held reads the keys' current state. The
 * CtrlKeyPressed forms instead read the keyboard as it was when the key went down, so the
 * modifiers are judged at that moment.
 */
#include "editor/EditorKeys.h"

#include <optional>

#include "app/CInput.h"
#include "gui/GUI_EditBox.h"
#include "gui/GUI_Root.h"
#include "platform/KeyCodes.h"

namespace {

constexpr int kClicked = 2;
constexpr int kEnter = 5;

bool Held(int keyCode) { return g_Input.Key(keyCode, CInput::kHeld); }

bool HeldIn(const platform::KeyboardState& keys, int left, int right)
{
    // Either the left or the right key having the held bit is enough.
    return ((keys[size_t(left)] | keys[size_t(right)]) & platform::kKeyHeld) != 0;
}

}  // namespace

bool CtrlHeld() { return Held(DIK_LCONTROL) || Held(DIK_RCONTROL); }

bool ShiftHeld() { return Held(DIK_LSHIFT) || Held(DIK_RSHIFT); }

bool KeyPressed(int keyCode) { return g_Input.Key(keyCode, CInput::kPressed); }

bool CtrlKeyPressed(int keyCode)
{
    const std::optional<platform::KeyboardState> keys = g_Input.KeysHeldAtPress(keyCode);
    // An empty snapshot means the key did not go down this frame, which gives false.
    return keys && HeldIn(*keys, DIK_LCONTROL, DIK_RCONTROL);
}

bool CtrlKeyPressed(int keyCode, bool withShift)
{
    const std::optional<platform::KeyboardState> keys = g_Input.KeysHeldAtPress(keyCode);
    // Shift is compared for equality, so with withShift false a Ctrl+Shift press does not match.
    return keys && HeldIn(*keys, DIK_LCONTROL, DIK_RCONTROL) && HeldIn(*keys, DIK_LSHIFT, DIK_RSHIFT) == withShift;
}

// Only an edit box owning the focus counts; any other focus owner, or none, gives false.
bool EditBoxHasFocus() { return dynamic_cast<const GUI_EditBox*>(g_FocusOwner) != nullptr; }

bool SingleKeyShortcut(int keyCode) { return KeyPressed(keyCode) && !EditBoxHasFocus(); }

bool Activated(const char* widget) { return g_GuiRoot.IsEvent(widget, kClicked) || g_GuiRoot.IsEvent(widget, kEnter); }
