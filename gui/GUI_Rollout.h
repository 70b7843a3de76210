#pragma once
// A group of widgets under a header that a press opens and closes. Closed, the rollout is just
// its header high; the collector it lies in moves the rollouts below it up.

#include "gui/Base_Widget.h"

class GUI_Rollout : public Base_Widget {
public:
    const char* GetTypeName() const override { return "Rollout"; }
    bool ApplySkin(GUI_Skin& skin) override;
    // The height given is the open height.
    void SetHeight(float h) override;
    void SetSize(float w, float h) override;

    void OnLeftDown(float px, float py) override;
    void OnLeftUp(float px, float py) override;
    void Draw(GUI_Skin& skin) override;

    bool IsExpanded() const { return expanded; }
    void SetExpanded(bool open);

    bool expanded = true;
    bool pressed = false;
    float textSize = 0.0225f;
    float headerHeight = 0.0f;
    float fullHeight = 0.0f;

private:
    // The height that goes with the state: the whole group, or the header alone.
    void FitHeight() { height = expanded ? fullHeight : headerHeight; }
    bool OnHeader(float px, float py) const;
};
