#pragma once
// A picture laid on an ocean's moving waves, such as a platform seen from above: the ocean's
// wave grid drawn once more over the nine tiles round the world origin with a square picture
// of `size` units centred on (x, z) and turned by `angle`, optionally over a second, tiled
// layer (the water list, say) under it. Needs pixel shader 2.0; without it nothing is drawn.

#include "math/Matrix.h"
#include "media/image/CTextureManager.h"
#include "scene/TNode_GFX.h"
#include "scene/TValueContainer.h"

class TNode_Ocean;

class TNode_GFX_OceanProj : public TNode_GFX {
public:
    static constexpr const char* kTypeName = "ProjTexture";
    static constexpr const char* kPanel = "IDD_OceanProj";
    static constexpr const char* kEffect = "Ocean";
    static constexpr const char* kTechnique = "OceanProj";
    static constexpr const char* kTwoLayerTechnique = "OceanProj2Layer";
    static constexpr const char* kDialogFolder = "\\Data\\";
    static constexpr int kDrawKey = 11;
    // The cursor sits this far above the water.
    static constexpr float kCursorLift = 0.5f;

    struct Layer {
        TFileReference file;
        const char* filter = "*.*";
        TTextureHandle texture;
    };

    static TNode_GFX* Create();
    static void CopySettings(const TNode_GFX& source, TNode_GFX& target);

    void AttachTo(TNode* node) override;
    void Release() override;
    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;
    void Render() override;
    void ShowEditCursor() override;
    void FollowEditCursor() override;
    void ShowPanel(bool show) override;
    void SyncPanel() override;
    void OnPanelEvent() override;

    TNode_Ocean* Ocean() const;
    const char* Technique() const { return use_secondLayer ? kTwoLayerTechnique : kTechnique; }
    void LoadLayers();

    Layer first_layer;
    Layer second_layer;
    bool use_secondLayer = false;
    float size = 5.0f;
    float x = 0.0f, z = 0.0f;
    float angle = 0.0f;  // radians
    float sec_layer_tile = 1.0f;

private:
    static void Draw(TNode_GFX* modifier);
    void FillPanel();
    // Whether a tile placed by `tile` can show any of the picture: it lies under the picture's
    // square and in view.
    bool TileShowsPicture(const Matrix& tile, float scale) const;
};
