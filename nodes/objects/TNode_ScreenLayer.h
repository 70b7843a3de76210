#pragma once
// A picture over the whole screen with no place in space: Back2D below everything else, Fade
// over the drawn scene. A texture tinted by Color, its opacity Power, which commands fade during
// play. The two kinds differ in their layer, their picture and how they meet what is drawn.

#include "media/image/CTextureManager.h"
#include "nodes/objects/TFade.h"
#include "platform/gpu/D3D9Types.h"
#include "scene/TNode.h"
#include "scene/TValueContainer.h"

class TNode_ScreenLayer : public TNode {
public:
    void Init() override;
    void AfterLoad() override;
    void Render() override;
    void Update(float seconds) override;
    void OnSceneStart() override;
    void OnSceneStop() override;
    void OnCommand(const char* command, int count, const TCommandText* params) override;
    void ShowPanel(bool show) override;
    void Release() override;

    // The layer as drawn now: 0xAARRGGBB with Power as alpha.
    D3DCOLOR LayerColour() const;

    TFileReference Texture;
    float Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Back2D: show the desktop snapshot instead of Texture. Fade: blend over the scene instead of
    // adding to it.
    bool flag = false;
    float Power = 1.0f;
    TTextureHandle texture;
    TFade powerFade;
    int quadBuffer = -1;

protected:
    // The copy of the fields both kinds share.
    static void CopyLayer(const TNode_ScreenLayer& from, TNode_ScreenLayer& to);
    // The properties of both kinds with the flag's name: Texture, Color, the flag, Power.
    static std::vector<TPropertyDecl> LayerProperties(const char* flagName);

    virtual int Layer() const = 0;
    virtual const char* Panel() const = 0;
    virtual int LayerTexture() const { return texture.index; }
    virtual DWORD DestinationBlend() const = 0;

private:
    static void Draw(TNode* node);
    void DrawLayer();
};
