#pragma once
// A label: a caption, framed or plain (highlighted when it marks something), or a picture with
// the caption over it. A label with the picture flag and no picture is a colour swatch, filled
// with the widget's colour; a swatch is clicked like a button (kind 2, the root then opens the
// colour dialog on it). Double-clicking a label reports it (kind 11), for lists of labels that
// open what they name.

#include "gui/Base_Widget.h"

class GUI_Static : public Base_Widget {
public:
    static constexpr int kClicked = 2;
    static constexpr int kDoubleClicked = 11;

    const char* GetTypeName() const override { return "Static"; }
    bool ApplySkin(GUI_Skin& skin) override;

    void SetFramed(bool on) override { framed = on; }
    bool IsFramed() const override { return framed; }
    void SetHighlighted(bool on) override { highlighted = on; }
    bool IsHighlighted() const override { return highlighted; }
    void SetHasImage(bool on) override { hasImage = on; }
    bool HasImage() const override { return hasImage; }
    void SetImage(const TTextureHandle& picture) override { image = picture; }
    TTextureHandle GetImage() const override { return image; }
    void SetCentred(bool on) override { centred = on; }
    bool IsCentred() const override { return centred; }

    bool IsSwatch() const { return hasImage && image.index < 0; }

    void OnLeftDown(float px, float py) override;
    void OnLeftUp(float px, float py) override;
    void OnDoubleClick(float px, float py) override;
    void Draw(GUI_Skin& skin) override;

    bool framed = false;
    bool hasImage = false;
    bool centred = false;
    bool highlighted = false;
    TTextureHandle image;
    bool swatchPressed = false;
};
