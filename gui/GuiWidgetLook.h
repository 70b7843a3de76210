#pragma once
// What the widgets share in drawing themselves from the skin: the toolkit's text colours and
// sizes, colours that take a widget's opacity, the sizes of skin pieces that set their
// proportions, the client insets an element gives, a widget's rectangle on the screen, and
// captions at the left or centred.

#include <cstdint>
#include <memory>
#include <string_view>

#include "gui/Base_Widget.h"
#include "gui/GUI_Skin.h"

// Colours without their alpha (0xRRGGBB); GuiColour gives them the widget's.
constexpr uint32_t kGuiWhite = 0xFFFFFF;
constexpr uint32_t kGuiTextRgb = 0x37379B;
constexpr uint32_t kGuiSelectedTextRgb = 0x379B9B;
constexpr uint32_t kGuiHighlightedTextRgb = 0x9B3737;
constexpr uint32_t kGuiFocusedTextRgb = 0x9B379B;
constexpr uint32_t kGuiDisabledTextRgb = 0xB4B4B4;
constexpr uint32_t kGuiDisabledFaceRgb = 0xC8C8C8;

// Text heights in normalised screen units.
constexpr float kGuiButtonTextSize = 0.025f;
constexpr float kGuiLabelTextSize = 0.03f;
constexpr float kGuiListTextSize = 0.03f;

// Left text starts this far in from the widget's left edge.
constexpr float kGuiTextIndent = 0.0075f;

// `rgb` with the widget's opacity (0 ... 255, cut to a whole number) as its alpha.
D3DCOLOR GuiColour(uint32_t rgb, float alpha);

// Where the widget lies on the screen: its absolute position and its size.
TGuiRect GuiScreenRect(const Base_Widget& widget);

// A caption in `rect`: centred both ways, or at the left and centred vertically.
void DrawGuiCaption(GUI_Skin& skin, std::string_view text, const TGuiRect& clip, const TGuiRect& rect, float size,
                    D3DCOLOR argb, bool centred);

// The first piece of a skin element; all zero when the skin lacks the element, so a widget laid
// out from a missing skin is merely flat, never undefined.
TGuiSkinPiece GuiFirstPiece(const GUI_Skin& skin, int element);

// The element's four values as the widget's client insets.
void GuiApplyInsets(Base_Widget& widget, const GUI_Skin& skin, int element);

// A child made for a dialog: named, skinned, placed at (x, y) with `w` x `h` virtual pixels of
// the parent's client area, with its text, shown.
template <typename Widget>
Base_Widget* AddGuiChild(Base_Widget& parent, GUI_Skin& skin, const char* name, float x, float y, float w, float h,
                         const char* text)
{
    auto made = std::make_unique<Widget>();
    Base_Widget* widget = made.get();
    parent.AddChild(std::move(made));
    widget->SetName(name);
    widget->ApplySkin(skin);
    const TGuiRect rect = TGuiRect{x, y, w, h}.Normalised();
    widget->SetPosition(rect.x, rect.y);
    widget->SetSize(rect.width, rect.height);
    widget->SetText(text);
    widget->Show();
    return widget;
}
