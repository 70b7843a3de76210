#pragma once
// A glow facing the camera at a point light, dimmed by how much of a small sphere at the light
// the scene hides (occlusion queries, read without waiting). Without occlusion queries the glow
// is always at full brightness.

#include <vector>

#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "nodes/environment/TOcclusionProbe.h"
#include "scene/TNode_GFX.h"

class TNode_GFX_PL_Flare : public TNode_GFX {
public:
    static constexpr const char* kTypeName = "PtL Flare";
    static constexpr const char* kPanel = "IDD_PL_Flare";
    static constexpr const char* kTextureFolder = "Data/Textures/";
    static constexpr int kDrawKey = 12;
    static constexpr int kNameSize = 128;
    // The size slider's step, in world units.
    static constexpr float kSizeStep = 0.15f;

    static TNode_GFX* Create();
    static void CopySettings(const TNode_GFX& source, TNode_GFX& target);

    void AttachTo(TNode* node) override;
    void Release() override;
    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;
    void Render() override;
    void ShowPanel(bool show) override;
    void SyncPanel() override;
    void OnPanelEvent() override;

    void LoadTexture();
    // The six vertices of the glow for this view and brightness (0 … 1).
    void BuildVertices(const Matrix& view, float visibility, StaticVertex out[6]) const;
    // How bright the glow is drawn now: 1 without occlusion queries, else the share of the
    // proxy sphere the scene leaves visible (none when it covers no pixel).
    float Visibility() const;

    char TexName[kNameSize] = "particle.jpg";
    TTextureHandle texture;
    float Size = 3.0f;

private:
    static void Draw(TNode_GFX* modifier);
    void MeasureOcclusion();

    TOcclusionProbe probe_;
    int vertexBuffer_ = -1;
};
