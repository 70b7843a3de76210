#pragma once
// What the list and container widgets share in drawing themselves from the skin: their colours
// with the widget's opacity, the sizes of skin pieces that set their proportions, the client
// insets an element gives, and their own rectangle on the screen.

#include <cstdint>

#include "gui/Base_Widget.h"
#include "gui/GUI_Skin.h"

// Normal text, and the text of the selected row of a list.
constexpr uint32_t kGuiTextRgb = 0x37379Bu;
constexpr uint32_t kGuiSelectedTextRgb = 0x379B9Bu;
constexpr uint32_t kGuiWhiteRgb = 0xFFFFFFu;
// The size of the text in lists.
constexpr float kGuiListTextSize = 0.03f;

// The colour with the widget's opacity (0 ... 255, truncated) as its top byte.
D3DCOLOR GuiColour(uint32_t rgb, float alpha);

// The first piece of a skin element; all zero when the skin lacks the element, so a widget laid
// out from a missing skin is merely flat, never undefined.
TGuiSkinPiece GuiFirstPiece(const GUI_Skin& skin, int element);

// The element's four values as the widget's client insets.
void GuiApplyInsets(Base_Widget& widget, const GUI_Skin& skin, int element);

// The widget's rectangle in screen units.
TGuiRect GuiAbsoluteRect(const Base_Widget& widget);
