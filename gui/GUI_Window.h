#pragma once
// A top-level window of the editors: a skinned frame with its caption centred in the title
// strip; its children lie in the client area inside the frame.

#include "gui/Base_Widget.h"

class GUI_Window : public Base_Widget {
public:
    const char* GetTypeName() const override { return "Window"; }
    // The frame's element gives the client insets.
    bool ApplySkin(GUI_Skin& skin) override;
    void Draw(GUI_Skin& skin) override;
};
