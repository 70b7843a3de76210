#include "gui/GuiWidgetLook.h"

#include <algorithm>

D3DCOLOR GuiColour(uint32_t rgb, float alpha)
{
    const uint32_t top = uint32_t(std::clamp(alpha, 0.0f, 255.0f));
    return (top << 24) | (rgb & 0x00FFFFFFu);
}

TGuiSkinPiece GuiFirstPiece(const GUI_Skin& skin, int element)
{
    const TGuiSkinElement* found = skin.Element(element);
    return found && !found->pieces.empty() ? found->pieces.front() : TGuiSkinPiece{};
}

void GuiApplyInsets(Base_Widget& widget, const GUI_Skin& skin, int element)
{
    const TGuiSkinElement* found = skin.Element(element);
    if (!found) {
        return;
    }
    widget.insetLeft = found->left;
    widget.insetTop = found->top;
    widget.insetRight = found->right;
    widget.insetBottom = found->bottom;
}

TGuiRect GuiAbsoluteRect(const Base_Widget& widget)
{
    TGuiRect r;
    widget.GetAbsolutePosition(r.x, r.y);
    r.width = widget.width;
    r.height = widget.height;
    return r;
}
