#pragma once
// The first layer of the picture: a texture, or the desktop as it was when the program started,
// over the whole screen before anything else is drawn.

#include "nodes/objects/TNode_ScreenLayer.h"

class TNode_Back2D : public TNode_ScreenLayer {
public:
    static constexpr const char* kTypeName = "Back2D";
    static constexpr const char* kPanel = "IDD_Back2D";
    static constexpr int kLayer = -14;

    class TfPowerValueContainer : public TValueContainer {
    public:
        TfPowerValueContainer();
    };
    static TValueContainer& Container();

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void Init() override;

    TTextureHandle desktopTexture;

protected:
    int Layer() const override { return kLayer; }
    const char* Panel() const override { return kPanel; }
    int LayerTexture() const override { return flag ? desktopTexture.index : texture.index; }
    DWORD DestinationBlend() const override { return D3DBLEND_INVSRCALPHA; }
};
