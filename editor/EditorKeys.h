#pragma once
// The keyboard and the GUI's event as the scene editor reads them: either Ctrl and either
// Shift key count, a widget is activated by a click or Enter, and while an edit box has the
// keyboard focus the keys are the edit box's, not the editor's shortcuts.

bool CtrlHeld();
bool ShiftHeld();
// Went down in this frame.
bool KeyPressed(int keyCode);
// The key went down in this frame with Ctrl held at that moment (Shift either way).
bool CtrlKeyPressed(int keyCode);
// The key went down in this frame with Ctrl held and Shift held (or not) at that moment.
bool CtrlKeyPressed(int keyCode, bool withShift);
bool EditBoxHasFocus();
// `keyCode` went down in this frame and no edit box takes it as text.
bool SingleKeyShortcut(int keyCode);
// The frame's event is a click (kind 2) or Enter (kind 5) on the widget.
bool Activated(const char* widget);
