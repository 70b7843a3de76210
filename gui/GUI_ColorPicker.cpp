/*
 * Builds and runs the colour dialog. ApplySkin loads the palette, pointer and arrow textures and
 * rebuilds the pictures, the three channel edit boxes and the Ok and Cancel buttons. A press on
 * the palette or the brightness strip starts a drag recorded in dragMode; moves turn the
 * client-area point into hue and saturation or brightness, and the release ends the drag. Each
 * picking method ends in Relayout, which derives red, green and blue and moves the swatch, pointer
 * and arrow to match. SetFromColour runs the other way, and Draw writes the channel numbers and
 * paints the strip itself.
 */
#include "gui/GUI_ColorPicker.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "gui/GUI_Button.h"
#include "gui/GUI_EditBox.h"
#include "gui/GUI_Static.h"
#include "gui/GuiWidgetLook.h"

namespace {

// Places and sizes in virtual pixels of the client area.
const TGuiRect kPalette = TGuiRect{10, 10, 256, 256}.Normalised();
// The strip has no child widget; Draw paints its gradient over this same rectangle, and OnLeftDown
// hit-tests it.
const TGuiRect kStrip = TGuiRect{280, 10, 32, 256}.Normalised();
// Only half its width and height are used, to centre the pointer and arrow on their places.
const TGuiRect kMarker = TGuiRect{0, 0, 16, 16}.Normalised();
constexpr float kWidth = 420.0f, kHeight = 333.0f;
// Edit box names in red, green, blue order; ApplySkin creates the boxes under these names and Draw
// finds them again by name to write the numbers.
const char* const kChannels[3] = {"IDD_CPKR_R", "IDD_CPKR_G", "IDD_CPKR_B"};

// A static with empty text that shows `picture` instead, placed in the same units as the other
// children.
Base_Widget* AddPicture(Base_Widget& parent, GUI_Skin& skin, const char* name, float x, float y, float w, float h,
                        const TTextureHandle& picture)
{
    Base_Widget* label = AddGuiChild<GUI_Static>(parent, skin, name, x, y, w, h, "");
    label->SetHasImage(true);
    label->SetImage(picture);
    return label;
}

}  // namespace

bool GUI_ColorPicker::ApplySkin(GUI_Skin& skin)
{
    // The base frame's result is kept and returned once the children are built.
    const bool framed = GUI_Window::ApplySkin(skin);
    const TGuiRect size = TGuiRect{0, 0, kWidth, kHeight}.Normalised();
    SetSize(size.width, size.height);
    palette_ = g_TextureManager.Load("Pallete.jpg", "Data/GUI/", true);
    pointer_ = g_TextureManager.Load("Pointer.tga", "Data/GUI/", true);
    arrow_ = g_TextureManager.Load("ColorArrow.tga", "Data/GUI/", true);
    // Clearing first keeps a repeated ApplySkin from adding a second set of named children.
    DeleteChildren();
    // Uses the same numbers as kPalette, so the hit test and the pointer's placement line up with
    // the picture; the two must change together.
    AddPicture(*this, skin, "IDD_CPKR_PALLETE", 10, 10, 256, 256, palette_);
    // The pointer and arrow start anywhere; Relayout at the end moves them to the current values.
    AddPicture(*this, skin, "IDD_CPKR_POINTER", 20, 20, 16, 16, pointer_);
    // No texture: Relayout gives the swatch the picked colour.
    AddPicture(*this, skin, "IDD_CPKR_COLOR", 320, 10, 70, 70, TTextureHandle{});
    AddPicture(*this, skin, "IDD_CPKR_COLORARROW", 20, 20, 16, 16, arrow_);
    const char* letters[3] = {"R", "G", "B"};
    for (int c = 0; c < 3; ++c) {
        AddGuiChild<GUI_Static>(*this, skin, "", 320, 90.0f + 30.0f * float(c), 26, 26, letters[c]);
        AddGuiChild<GUI_EditBox>(*this, skin, kChannels[c], 340, 87.0f + 30.0f * float(c), 50, 26, "0");
    }
    AddGuiChild<GUI_Button>(*this, skin, kOk, 320, 210, 70, 26, "Ok")->SetCentred(true);
    AddGuiChild<GUI_Button>(*this, skin, kCancel, 320, 240, 70, 26, "Cancel")->SetCentred(true);
    Relayout();
    return framed;
}

void GUI_ColorPicker::SetCommandTarget(GUI_Command* target)
{
    // Each direct child gets the dialog's target too, so the buttons and edit boxes report to
    // whoever handles the dialog.
    GUI_Window::SetCommandTarget(target);
    for (const std::unique_ptr<Base_Widget>& child : children) {
        child->SetCommandTarget(target);
    }
}

// ---- colour -------------------------------------------------------------------------------

void GUI_ColorPicker::Relayout()
{
    // The only place red, green and blue are set here, so writing them directly lasts only until
    // the next Relayout.
    const TGuiColour c = GuiPaletteColour(hue, saturation, brightness);
    red = c.red;
    green = c.green;
    blue = c.blue;
    if (Base_Widget* swatch = FindByName("IDD_CPKR_COLOR")) {
        swatch->SetColour(GuiOpaqueArgb(c));
    }
    // The pointer sits centred on the picked place (the inverse of hue = dx × 4, saturation =
    // 1 − dy × 3), the arrow beside the strip at the brightness.
    Place("IDD_CPKR_POINTER", kPalette.x + hue / 4.0f - kMarker.width / 2.0f,
          kPalette.y + (1.0f - saturation) / 3.0f - kMarker.height / 2.0f);
    // The arrow's left edge touches the strip's right edge; only its height follows brightness.
    Place("IDD_CPKR_COLORARROW", kStrip.x + kStrip.width,
          kStrip.y + (1.0f - brightness) / 3.0f - kMarker.height / 2.0f);
}

void GUI_ColorPicker::SetFromColour(const TGuiColour& picked)
{
    // Clamping first keeps an out-of-range colour from giving values outside 0…1.
    const float r = std::clamp(picked.red, 0.0f, 1.0f), g = std::clamp(picked.green, 0.0f, 1.0f),
                b = std::clamp(picked.blue, 0.0f, 1.0f);
    const float high = std::max({r, g, b}), low = std::min({r, g, b});
    brightness = (high + low) / 2.0f;
    // Undo the brightness on the brightest and darkest channels; their spread is the saturation.
    auto unlit = [&](float c) {
        // Takes a channel back to full saturation: below half brightness by dividing by 2 ×
        // brightness, above by removing 2 × brightness − 1 and dividing by what is left. Black and
        // white give 0.5 for both channels, so their saturation is 0.
        if (brightness < 0.5f) {
            return brightness > 0.0f ? c / (2.0f * brightness) : 0.5f;
        }
        const float room = 2.0f - 2.0f * brightness;
        return room > 0.0f ? (c - (2.0f * brightness - 1.0f)) / room : 0.5f;
    };
    // For r = 1, g = 0.5, b = 0: brightness 0.5, room 1, unlit(1) = 1 and unlit(0) = 0, so
    // saturation is 1.
    saturation = std::clamp(unlit(high) - unlit(low), 0.0f, 1.0f);
    // A grey has no hue, so the previous hue is kept. When channels tie for highest, red is tested
    // before green, and green before blue.
    if (high > low) {
        const float span = high - low;
        float sector = 0.0f;
        if (high == r) {
            // The fmod folds a negative red sector into 0…6; for the example above, (0.5 − 0) / 1
            // = 0.5, so hue = 0.5 / 6 ≈ 0.083.
            sector = std::fmod((g - b) / span + 6.0f, 6.0f);
        } else if (high == g) {
            sector = (b - r) / span + 2.0f;
        } else {
            sector = (r - g) / span + 4.0f;
        }
        hue = sector / 6.0f;
    }
    Relayout();
}

// ---- pointer ------------------------------------------------------------------------------

void GUI_ColorPicker::ClientPoint(float px, float py, float& cx, float& cy) const
{
    float ax = 0.0f, ay = 0.0f;
    // Subtracting the absolute position and the frame's insets puts (0, 0) at the client area's
    // top left, the space kPalette and kStrip use.
    GetAbsolutePosition(ax, ay);
    cx = px - ax - insetLeft;
    cy = py - ay - insetTop;
}

void GUI_ColorPicker::PickInPalette(float cx, float cy, bool clamp)
{
    float dx = cx - kPalette.x, dy = cy - kPalette.y;
    // During a drag this pins a pointer that has left the palette to its nearest edge.
    if (clamp) {
        dx = std::clamp(dx, 0.0f, kPalette.width);
        dy = std::clamp(dy, 0.0f, kPalette.height);
    }
    // Hue rises 4 per unit across and saturation falls 3 per unit down: dx = 0.125 gives hue 0.5,
    // and dy = 0.1 gives saturation 0.7.
    hue = std::clamp(dx * 4.0f, 0.0f, 1.0f);
    saturation = std::clamp(1.0f - dy * 3.0f, 0.0f, 1.0f);
    Relayout();
}

void GUI_ColorPicker::PickBrightness(float cy)
{
    // Same scale as saturation from the strip's top, clamped, so dragging above or below the strip
    // pins brightness at 1 or 0.
    brightness = std::clamp(1.0f - (cy - kStrip.y) * 3.0f, 0.0f, 1.0f);
    Relayout();
}

void GUI_ColorPicker::Place(const char* child, float cx, float cy)
{
    if (Base_Widget* widget = FindByName(child)) {
        widget->SetPosition(cx, cy);
    }
}

void GUI_ColorPicker::OnLeftDown(float px, float py)
{
    float cx = 0.0f, cy = 0.0f;
    ClientPoint(px, py, cx, cy);
    auto inside = [&](const TGuiRect& r) {
        return cx >= r.x && cx < r.x + r.width && cy >= r.y && cy < r.y + r.height;
    };
    if (inside(kPalette)) {
        dragMode = 1;
        PickInPalette(cx, cy, false);
    } else if (inside(kStrip)) {
        dragMode = 2;
        PickBrightness(cy);
    }
    // The drag goes on outside the palette until the button is let go: the root holds the
    // pointer for the dialog all the while it is open.
    GUI_Window::OnLeftDown(px, py);
}

void GUI_ColorPicker::OnPointerMove(float px, float py)
{
    float cx = 0.0f, cy = 0.0f;
    ClientPoint(px, py, cx, cy);
    // The mode chosen by the press decides what a move changes, wherever the pointer is now.
    if (dragMode == 1) {
        PickInPalette(cx, cy, true);
    } else if (dragMode == 2) {
        PickBrightness(cy);
    }
    GUI_Window::OnPointerMove(px, py);
}

void GUI_ColorPicker::OnLeftUp(float px, float py)
{
    // Moves change nothing after this until the next press on the palette or strip.
    dragMode = 0;
    GUI_Window::OnLeftUp(px, py);
}

void GUI_ColorPicker::Draw(GUI_Skin& skin)
{
    const float channels[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
        if (Base_Widget* box = FindByName(kChannels[c])) {
            // The boxes are rewritten from the colour on every draw, so typed numbers are replaced
            // next frame; 0.5 becomes lround(127.5) = 128.
            box->SetText(std::to_string(int(std::lround(channels[c] * 255.0f))));
        }
    }
    // The window's own text is swapped for the title only while the base draws the frame.
    const std::string caption = text;
    text = "Select Color";
    GUI_Window::Draw(skin);
    text = caption;
    // The strip: white down to the picked hue and saturation at half brightness, then to black.
    float ax = 0.0f, ay = 0.0f;
    GetAbsolutePosition(ax, ay);
    const TGuiRect strip{ax + insetLeft + kStrip.x, ay + insetTop + kStrip.y, kStrip.width, kStrip.height};
    // The strip's colour at half brightness, where its two halves meet.
    const D3DCOLOR middle = GuiOpaqueArgb(GuiPaletteColour(hue, saturation, 0.5f));
    const D3DCOLOR white = 0xFFFFFFFFu, black = 0xFF000000u;
    const D3DCOLOR upper[4] = {white, white, middle, middle};
    const D3DCOLOR lower[4] = {middle, middle, black, black};
    const TGuiRect clip = GetClipRect(true);
    const float half = strip.height / 2.0f;
    // No texture, so only the corner colours show; the two halves together grade from white
    // through `middle` to black.
    skin.DrawTextureUV(clip, {strip.x, strip.y, strip.width, half}, upper, TTextureHandle{}, 0, 0, 1, 1, kDepth);
    skin.DrawTextureUV(clip, {strip.x, strip.y + half, strip.width, half}, lower, TTextureHandle{}, 0, 0, 1, 1, kDepth);
}
