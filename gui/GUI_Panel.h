#pragma once
// A skinned area that groups widgets inside a window; it reports nothing itself.

#include "gui/Base_Widget.h"

class GUI_Panel : public Base_Widget {
public:
    const char* GetTypeName() const override { return "Panel"; }
    // The panel's element gives the client insets.
    bool ApplySkin(GUI_Skin& skin) override;
    void Draw(GUI_Skin& skin) override;
};
