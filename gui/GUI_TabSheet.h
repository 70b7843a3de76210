#pragma once
// One page of a tab control: a plain container whose text is its tab's caption. The control
// shows the chosen page and hides the others.

#include "gui/Base_Widget.h"

class GUI_TabSheet : public Base_Widget {
public:
    const char* GetTypeName() const override { return "TabSheet"; }
    // The page keeps the size it was given.
    bool ApplySkin(GUI_Skin&) override { return true; }
};
