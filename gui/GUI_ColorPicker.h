#pragma once
// The GUI root's colour dialog: the palette (hue across, saturation down) with a pointer on the
// picked place, a brightness strip beside it with an arrow, the colour as a swatch and as red,
// green and blue numbers, Ok and Cancel. It owns the colour it shows; the root reports its
// changes (GUI_Root::OpenColourPicker).

#include "gui/GUI_Window.h"
#include "gui/GuiPalette.h"

class GUI_ColorPicker : public GUI_Window {
public:
    static constexpr const char* kName = "IDD_ColorPicker";
    static constexpr const char* kOk = "IDD_CPKR_OK";
    static constexpr const char* kCancel = "IDD_CPKR_CANCEL";

    const char* GetTypeName() const override { return "ColorPicker"; }
    // Its window frame, its size and its children made anew.
    bool ApplySkin(GUI_Skin& skin) override;
    void SetCommandTarget(GUI_Command* target) override;
    void OnLeftDown(float px, float py) override;
    void OnPointerMove(float px, float py) override;
    void OnLeftUp(float px, float py) override;
    void Draw(GUI_Skin& skin) override;

    // The colour from hue, saturation and brightness; the swatch, pointer and arrow follow.
    void Relayout();
    // Hue, saturation and brightness from a colour (channels 0 … 1), as the palette shows it.
    void SetFromColour(const TGuiColour& picked);
    TGuiColour Colour() const { return {red, green, blue}; }

    float brightness = 0.5f, hue = 0.0f, saturation = 1.0f;
    float red = 1.0f, green = 0.0f, blue = 0.0f;
    // 0 none, 1 the palette, 2 the brightness strip.
    int32_t dragMode = 0;

private:
    // Where the pointer is in the client area.
    void ClientPoint(float px, float py, float& cx, float& cy) const;
    void PickInPalette(float cx, float cy, bool clamp);
    void PickBrightness(float cy);
    void Place(const char* child, float cx, float cy);

    TTextureHandle palette_, pointer_, arrow_;
};
