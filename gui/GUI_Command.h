#pragma once
// Where widgets report what happened to them: a press, a change of value, a choice. The kind
// numbers are the widgets' own (a push button's click, a list's new selection, …).

class Base_Widget;

class GUI_Command {
public:
    virtual ~GUI_Command() = default;
    virtual void OnCommand(Base_Widget* widget, int kind) = 0;
};
