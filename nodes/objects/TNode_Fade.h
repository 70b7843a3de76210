#pragma once
// A tinted, textured layer over the drawn scene (a title card, a black veil) that commands fade
// in and out: blended over the scene with UseAlpha, added to it without.

#include "nodes/objects/TNode_ScreenLayer.h"

class TNode_Fade : public TNode_ScreenLayer {
public:
    static constexpr const char* kTypeName = "Fade";
    static constexpr const char* kPanel = "IDD_Fade";
    static constexpr int kLayer = 22;

    class TfPowerValueContainer : public TValueContainer {
    public:
        TfPowerValueContainer();
    };
    static TValueContainer& Container();

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

protected:
    int Layer() const override { return kLayer; }
    const char* Panel() const override { return kPanel; }
    DWORD DestinationBlend() const override { return flag ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE; }
};
