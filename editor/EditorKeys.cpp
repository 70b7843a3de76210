#include "editor/EditorKeys.h"

#include "app/CInput.h"
#include "gui/GUI_EditBox.h"
#include "platform/KeyCodes.h"

bool EditorCtrlHeld() { return g_Input.Key(DIK_LCONTROL, CInput::kHeld) || g_Input.Key(DIK_RCONTROL, CInput::kHeld); }

bool EditorShiftHeld() { return g_Input.Key(DIK_LSHIFT, CInput::kHeld) || g_Input.Key(DIK_RSHIFT, CInput::kHeld); }

bool EditBoxHasFocus() { return dynamic_cast<GUI_EditBox*>(g_FocusOwner) != nullptr; }

bool SingleKeyShortcut(int key) { return g_Input.Key(key, CInput::kPressed) && !EditBoxHasFocus(); }

bool CtrlShortcut(int key) { return g_Input.Key(key, CInput::kPressed) && EditorCtrlHeld(); }
