#include "gui/GUI_Static.h"

#include "gui/GuiWidgetLook.h"

namespace {

constexpr int kFrameElement = 3;

}  // namespace

bool GUI_Static::ApplySkin(GUI_Skin&)
{
    framed = hasImage = centred = highlighted = swatchPressed = false;
    image = TTextureHandle{};
    return true;
}

void GUI_Static::OnLeftDown(float px, float py)
{
    if (IsSwatch()) {
        // Held like a button, so the release is the swatch's wherever it happens.
        swatchPressed = true;
        SetCapture(this);
    }
    Base_Widget::OnLeftDown(px, py);
}

void GUI_Static::OnLeftUp(float px, float py)
{
    if (swatchPressed) {
        swatchPressed = false;
        ReleaseCapture(this);
        Report(kClicked);
    }
    Base_Widget::OnLeftUp(px, py);
}

void GUI_Static::OnDoubleClick(float px, float py)
{
    Report(kDoubleClicked);
    Base_Widget::OnDoubleClick(px, py);
}

void GUI_Static::Draw(GUI_Skin& skin)
{
    const TGuiRect rect = GuiScreenRect(*this);
    const TGuiRect clip = GetClipRect(false);
    uint32_t textRgb = highlighted ? kGuiHighlightedTextRgb : kGuiTextRgb;
    if (framed) {
        skin.DrawElement(kFrameElement, clip, rect, GuiColour(kGuiWhite, alpha), kDepth);
        textRgb = kGuiTextRgb;
    } else if (hasImage) {
        // The picture is tinted with the widget's own colour; without a picture that colour is
        // all there is, which makes the label a swatch.
        skin.DrawTexture(clip, rect, colour, image, kDepth);
        textRgb = kGuiWhite;
    }
    DrawGuiCaption(skin, text, clip, rect, kGuiLabelTextSize, GuiColour(textRgb, alpha), centred);
}
