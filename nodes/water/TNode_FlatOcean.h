#pragma once
// The cheaper sea: a flat plane at height 0 drawn as 14 × 14 tiles of 512 units round the camera
// with the effect "FlatOcean", its ripples from the generated normal map and its mirror from its
// own reflection pass. Without pixel shader 2.0 the tiles carry the animated water list alone.

#include <memory>

#include "media/image/CTextureManager.h"
#include "nodes/water/TNormalMapGen.h"
#include "nodes/water/TReflectionPass.h"
#include "scene/TNode.h"
#include "scene/TValueContainer.h"

struct TEffectHandle;

class TNode_FlatOcean : public TNode {
public:
    static constexpr const char* kTypeName = "FlatOcean";
    static constexpr const char* kPanel = "IDD_FlatOcean";
    static constexpr const char* kEffect = "FlatOcean";
    static constexpr const char* kTechnique = "FlatOcean";
    static constexpr const char* kBlendTechnique = "FlatOceanBlend";
    static constexpr int kDrawKey = 11;
    static constexpr int kTilesASide = 14;
    static constexpr float kTile = 512.0f;
    // A tile's grid: 5 × 5 vertices 128 units apart, 32 triangles.
    static constexpr int kGrid = 5;
    static constexpr float kSpacing = 128.0f;
    static constexpr int kVertices = kGrid * kGrid;
    static constexpr int kTriangles = (kGrid - 1) * (kGrid - 1) * 2;
    // The mirror leaves out what lies this far below the water, not what touches it.
    static constexpr float kClipHeight = -0.1f;

    class TiOctavesValueContainer : public TValueContainer {
    public:
        TiOctavesValueContainer();
    };
    static TValueContainer& Container();

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void Init() override;
    void AfterLoad() override;
    void Release() override;
    void Update(float seconds) override;
    void Render() override;
    void ShowPanel(bool show) override;

    // The corner of the tile block's middle tile for a camera at x (or z): whole tiles towards
    // zero.
    static float TileOrigin(float camera);
    const char* Technique() const { return Transparency ? kBlendTechnique : kTechnique; }
    bool UsesShaders() const { return shaders_; }

    // Properties.
    TFileReference Cubemap;
    float Water_color[4] = {0.07f, 0.57f, 0.86f, 1.0f};
    bool Transparency = false;
    float Power = 1.0f;
    float freshnelK = 1.0f;
    float bump_scale = 1.0f;
    float bump_speed = 1.27f;
    float Falloff = 0.607f;
    int32_t Octaves = 8;

    std::unique_ptr<TNormalMapGen> normalMap;
    std::unique_ptr<TReflectionPass> reflection;

private:
    static void Draw(TNode* node);
    void LoadCubemap();
    void BuildBuffers();
    // Through the effect's current pass, or with the fixed pipeline when there is none.
    void DrawTiles(const TEffectHandle* effect);

    TTextureHandle cubeTexture_;
    TTextureHandle waterTexture_;
    int vertexBuffer_ = -1;
    int indexBuffer_ = -1;
    bool shaders_ = false;
};
