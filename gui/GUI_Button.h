#pragma once
// A button of four kinds (its mode): a push button drawn with the skin, a button showing a
// picture, and toggle versions of both whose value flips on every press. It reports the left
// and right buttons' presses and releases (kinds 1 to 4) and, while it has the focus, Enter
// and the arrow keys (kinds 5 to 7); a pressed button holds the pointer until its release, so
// a release outside it still reports.
//
// A picture button's picture holds four states stacked from the top: normal, pointer over,
// pressed, disabled.

#include "gui/Base_Widget.h"

class GUI_Button : public Base_Widget {
public:
    enum Mode : int32_t { kPush = 0, kImage = 1, kToggle = 2, kToggleImage = 3 };
    enum Kind {
        kLeftPressed = 1,
        kLeftReleased = 2,
        kRightPressed = 3,
        kRightReleased = 4,
        kEnter = 5,
        kLeftArrow = 6,
        kRightArrow = 7
    };

    // The button keeps its kind in a field of its own, apart from the base's mode.
    void SetMode(int32_t kind) override { buttonMode = kind; }
    int32_t GetMode() const override { return buttonMode; }
    void SetImage(const TTextureHandle& picture) override { image = picture; }
    TTextureHandle GetImage() const override { return image; }
    void SetCentred(bool on) override { centred = on; }
    bool IsCentred() const override { return centred; }
    // Only push buttons take the focus: the picture buttons are tool strips.
    bool CanFocus() const override { return buttonMode == kPush; }

    void OnLeftDown(float px, float py) override;
    void OnLeftUp(float px, float py) override;
    void OnRightDown(float px, float py) override;
    void OnRightUp(float px, float py) override;
    void OnKeys() override;
    void Draw(GUI_Skin& skin) override;

    // The skin element of the face in the button's state (push and toggle buttons).
    int FaceElement() const;
    // Which quarter of the picture, from the top, shows the button's state (picture buttons).
    int PictureQuarter() const;

    bool pressed = false;
    bool centred = false;
    int32_t buttonMode = kPush;
    TTextureHandle image;

private:
    bool ShowsPicture() const { return buttonMode == kImage || buttonMode == kToggleImage; }
    bool Toggles() const { return buttonMode == kToggle || buttonMode == kToggleImage; }
    void DrawFace(GUI_Skin& skin, const TGuiRect& clip, const TGuiRect& rect);
    void DrawPicture(GUI_Skin& skin, const TGuiRect& clip, const TGuiRect& rect);
};
