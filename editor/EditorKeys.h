#pragma once
// How the editor reads its shortcuts from the keys of the frame. Control and Shift count on
// either side of the keyboard. Single keys (letters, Delete, the function keys) are the text of
// an edit box while one has the keyboard focus, and are no shortcut then.

// Either Control key, either Shift key, is down.
bool EditorCtrlHeld();
bool EditorShiftHeld();
// An edit box of the GUI has the keyboard focus.
bool EditBoxHasFocus();
// `key` (a DIK_ code) went down this frame and no edit box takes it as text.
bool SingleKeyShortcut(int key);
// Control with `key`: the key went down this frame while either Control key is held.
bool CtrlShortcut(int key);
