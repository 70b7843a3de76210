#pragma once
// Grass on a terrain: layers of crossed-quad clumps, each layer with its own picture and blade
// sizes and a clump count per terrain vertex painted with a brush in the 3D view. The "Grass"
// effect sways the blades in the wind and lights them with the scene's lights and the terrain's
// fog. A layer's painting follows the terrain when its grid is rebuilt with other vertex counts.

#include <vector>

#include "nodes/terrain/TerraGrassMesh.h"
#include "scene/TNode_GFX.h"

class TNode_Terra;

class TNode_GFX_TerraGrass : public TNode_GFX {
public:
    static constexpr const char* kTypeName = "Grass";
    static constexpr const char* kPanel = "IDD_TerraGrass";
    static constexpr const char* kEffect = "Grass";
    static constexpr const char* kTechnique = "Grass";
    static constexpr const char* kTextureFolder = "Data/Textures/Grass/";
    static constexpr const char* kDialogFolder = "\\Data\\Textures\\Grass\\";
    static constexpr int kDrawKey = 11;
    static constexpr int kDefaultBrush = 5;
    // Picking reaches this far along the pointer's ray.
    static constexpr float kPickDistance = 5000.0f;
    static constexpr float kMarkerSize = 0.5f;

    static TNode_GFX* Create();
    static void CopySettings(const TNode_GFX& source, TNode_GFX& target);

    void AttachTo(TNode* node) override;
    void Release() override;
    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;
    void Update(float seconds) override;
    void Render() override;
    void OnMouse(const float* pointer) override;
    void ShowPanel(bool show) override;
    void SyncPanel() override;
    void OnPanelEvent() override;

    TNode_Terra* Terrain() const;
    // A new layer with that picture and nothing painted; it becomes current.
    int AddLayer(const char* textureName);
    void DeleteLayer(int index);
    // Sets a vertex's clump count (clamped to 0 … kMaxGrassIntensity) in a layer and rebuilds
    // the layer when it changed.
    void Paint(int layer, int column, int row, int value);
    // Brings every layer's painting to the terrain's vertex counts (rebuilding those that
    // change); true when one changed.
    bool FitLayersToGrid();
    void RebuildLayer(int index);
    void RebuildAll();
    bool HasCurrent() const { return current >= 0 && current < int(layers.size()); }

    std::vector<TTerraGrassLayer> layers;
    int current = -1;
    int brushValue = kDefaultBrush;
    int pickedColumn = -1;
    int pickedRow = -1;
    float fTime = 0.0f;  // seconds, wrapped at the sway's period

private:
    static void Draw(TNode_GFX* modifier);
    void LoadTexture(TTerraGrassLayer& layer, const char* name) const;
    void FreeBuffer(TTerraGrassLayer& layer);
    void DrawMarker() const;
    void FillPanel();
    void ReadSizes();

    std::vector<int> spareBuffers_;
    std::vector<StaticVertex> scratch_;
};
