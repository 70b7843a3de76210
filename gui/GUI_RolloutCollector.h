#pragma once
// A column of rollouts: each drawing lays its visible children out one below the other, as high
// as each is open or closed, with a small gap between them.

#include "gui/Base_Widget.h"

class GUI_RolloutCollector : public Base_Widget {
public:
    static constexpr float kGap = 5.0f / kGuiVirtualWidth;

    const char* GetTypeName() const override { return "RolloutCollector"; }
    bool ApplySkin(GUI_Skin& skin) override;
    void Draw(GUI_Skin& skin) override;
    // Stacks the children; hidden ones take no room.
    void Layout();
};
