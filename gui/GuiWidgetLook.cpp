/*
 * Helpers the widgets share for drawing from the skin: colours with an alpha byte, absolute
 * rectangles, captions, and element lookups that fall back when the skin lacks the element.
 */
#include "gui/GuiWidgetLook.h"

#include <algorithm>

D3DCOLOR GuiColour(uint32_t rgb, float alpha)
{
    // Clamped first: a fade may overshoot, and a float beyond the byte does not convert.
    const auto opacity = uint32_t(std::clamp(alpha, 0.0f, 255.0f));
    // Alpha 127.6 is cut to 127 (0x7F), so 0x37379B becomes 0x7F37379B; anything below 0 or above
    // 255 is first held at 0 or 255.
    return (opacity << 24) | (rgb & 0xFFFFFFu);
}

TGuiRect GuiScreenRect(const Base_Widget& widget)
{
    TGuiRect rect;
    widget.GetAbsolutePosition(rect.x, rect.y);
    rect.width = widget.GetWidth();
    rect.height = widget.GetHeight();
    return rect;
}

void DrawGuiCaption(GUI_Skin& skin, std::string_view text, const TGuiRect& clip, const TGuiRect& rect, float size,
                    D3DCOLOR argb, bool centred)
{
    if (centred) {
        skin.DrawTextCentred(text, clip, rect, size, argb, false, Base_Widget::kDepth);
        return;
    }
    // CentreText works on these copies; only its y is used, and x is replaced by the fixed indent
    // from the left edge.
    float x = rect.x, y = rect.y;
    skin.CentreText(text, x, y, rect.width, rect.height, size);
    skin.DrawText(text, clip, rect.x + kGuiTextIndent, y, size, argb, false, Base_Widget::kDepth);
}

TGuiSkinPiece GuiFirstPiece(const GUI_Skin& skin, int element)
{
    const TGuiSkinElement* found = skin.Element(element);
    return found && !found->pieces.empty() ? found->pieces.front() : TGuiSkinPiece{};
}

void GuiApplyInsets(Base_Widget& widget, const GUI_Skin& skin, int element)
{
    const TGuiSkinElement* found = skin.Element(element);
    // A missing element leaves the widget's current insets unchanged.
    if (!found) {
        return;
    }
    widget.insetLeft = found->left;
    widget.insetTop = found->top;
    widget.insetRight = found->right;
    widget.insetBottom = found->bottom;
}
