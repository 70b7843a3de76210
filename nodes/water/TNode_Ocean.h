#pragma once
// An animated sea that fills the view to the horizon: one patch of TOceanWaves copied into a
// 33 × 33 grid and drawn as 14 × 14 tiles round the camera with the effect "Ocean", which mixes
// the mirror of the "ReflectedGeometry" nodes, a cube map, an animated foam list and the
// generated normal map. Without pixel shader 2.0 the same tiles are drawn with the foam alone.
// Every colour and wave setting fades by command.

#include <array>
#include <memory>

#include "media/image/CTextureManager.h"
#include "nodes/objects/TFade.h"
#include "nodes/water/TNormalMapGen.h"
#include "nodes/water/TOceanWaves.h"
#include "nodes/water/TReflectionPass.h"
#include "scene/TNode.h"
#include "scene/TValueContainer.h"

struct TEffectHandle;

class TNode_Ocean : public TNode {
public:
    static constexpr const char* kTypeName = "Ocean";
    static constexpr const char* kPanel = "IDD_Ocean";
    static constexpr const char* kEffect = "Ocean";
    static constexpr const char* kTechnique = "Ocean";
    static constexpr int kDrawKey = 0;
    static constexpr int kTilesASide = 14;
    static constexpr int kVertices = TOceanWaves::kGrid * TOceanWaves::kGrid;
    static constexpr int kTriangles = TOceanWaves::N * TOceanWaves::N * 2;
    static constexpr float kPatch = float(TOceanWaves::kPatch);
    // How far from its square a tile's waves may reach (in patch units), for leaving tiles out.
    static constexpr float kWaveReach = 8.0f;

    class TpenaPowValueContainer : public TValueContainer {
    public:
        TpenaPowValueContainer();
    };
    static TValueContainer& Container();

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void Init() override;
    void AfterLoad() override;
    void Release() override;
    void Update(float seconds) override;
    void Render() override;
    void OnSceneStart() override;
    void OnSceneStop() override;
    void OnCommand(const char* command, int count, const TCommandText* params) override;
    void ShowPanel(bool show) override;

    // The corner of the tile block round a camera at (x, z), in patch units before scaling:
    // whole patches of the scaled sea towards zero, less half a patch.
    static float TileOrigin(float camera, float scale);
    // An offset moved by `step` and brought back into 0 … 128, however far it went.
    static float WrapDrift(float offset, float step);
    // Where the wave grid lies as the tile tx, tz (in patch units) of the block starting at
    // bx, bz: drifted, scaled and raised to the water's height. Everything drawn on the waves
    // is placed by it, so it meets their depth exactly.
    Matrix TileMatrix(float tx, float tz, float bx, float bz) const;
    // The wave grid as the last Update left it: kVertices vertices, kTriangles triangles.
    int VertexBuffer() const { return vertexBuffer_; }
    int IndexBuffer() const { return indexBuffer_; }
    bool UsesShaders() const { return shaders_; }

    // Properties.
    TFileReference Cubemap;
    TFileReference foam;
    float Water_color[4] = {11.0f / 255.0f, 26.0f / 255.0f, 25.0f / 255.0f, 1.0f};
    float Env_color[4] = {107.0f / 255.0f, 134.0f / 255.0f, 159.0f / 255.0f, 1.0f};
    float Height = 0.25f;
    float scale = 1.0f;
    float Chopy = 0.4f;
    float deltaX = -3.0f;
    float deltaZ = 0.0f;
    float OffsetY = 0.0f;
    float refPow = 1.0f;
    float penaPow = 0.15f;

    // Simulation.
    float ox = 0.0f, oz = 0.0f;
    std::unique_ptr<TOceanWaves> waves;
    std::unique_ptr<TNormalMapGen> normalMap;
    std::unique_ptr<TReflectionPass> reflection;

private:
    // The faded values, in the order of their fades.
    enum Faded { kHeight, kScale, kChopy, kPenaPow, kRefPow, kDeltaX, kDeltaZ, kFadedCount };
    float& FadedValue(int which);

    static void Draw(TNode* node);
    void LoadTextures();
    void WriteVertices();
    void BuildIndices();
    // Through the effect's current pass, or with the fixed pipeline when there is none.
    void DrawTiles(const TEffectHandle* effect);

    TTextureHandle cubeTexture_;
    TTextureHandle foamTexture_;
    int vertexBuffer_ = -1;
    int indexBuffer_ = -1;
    bool shaders_ = false;
    std::array<TFade, kFadedCount> fades_{};
    TFade waterFades_[3];
    TFade envFades_[3];
    float savedWater_[4] = {};
    float savedEnv_[4] = {};
};
