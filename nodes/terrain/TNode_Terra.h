#pragma once
// A height-field landscape: the grid of TTerrainGrid textured by per-vertex material splatting,
// lit by the scene's ambient and direction lights and fogged towards the distance. In the editor
// it is sculpted and painted with brushes in the 3D view. Decals, grass, the global shadow and
// TerraHide attach to it as modifiers and read its grid.

#include <span>
#include <string>
#include <vector>

#include "math/Matrix.h"
#include "media/image/CTextureManager.h"
#include "nodes/terrain/TTerraBrushes.h"
#include "nodes/terrain/TTerraSplat.h"
#include "nodes/terrain/TTerrainGrid.h"
#include "scene/TNode.h"

struct TEffectHandle;

class TNode_Terra : public TNode {
public:
    static constexpr const char* kTypeName = "Terrain";
    static constexpr const char* kPanel = "IDD_Terra";
    static constexpr const char* kEffect = "Terra";
    static constexpr const char* kTextureFolder = "Data/Textures/Terra/";
    static constexpr const char* kBrushFile = "Data/Editor/Brushes.txt";
    static constexpr const char* kBlackMaterial = "Black.bmp";
    static constexpr int kDrawKey = 0;
    static constexpr int kMaxMaterials = 35;
    static constexpr int kMaterialNameSize = 128;
    static constexpr float kDefaultFogDistance = 300.0f;
    // Height change per second of a brush of weight 1.
    static constexpr float kBrushRate = 1.25f;
    // Cells a side of a render chunk; blocks out of view are left out whole. As large as a grid
    // gets, so a terrain is one chunk: splitting it saves vertices on screen but costs more draws,
    // and on the software rasteriser a 129 x 129 terrain in 32-cell blocks took 75 ms a frame
    // against 56 ms whole.
    static constexpr int kChunkCells = TTerrainGrid::kMaxSide - 1;

    enum EditMode { kEditNone = -1, kEditRaise = 0, kEditLower = 1, kEditPaint = 2 };

    struct Material {
        char name[kMaterialNameSize] = "";
        TTextureHandle texture;
    };

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void Init() override;
    void Release() override;
    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;
    void Update(float seconds) override;
    void Render() override;
    void OnMouse(const float* pointer) override;
    void ShowPanel(bool show) override;
    void SyncPanel() override;
    void OnPanelEvent() override;

    // ---- for the modifiers and the editor -----------------------------------------------
    // Terrain-local height under (x, z), clamped to the grid.
    float HeightAt(float x, float z) const { return grid.HeightAt(x, z); }
    // The shading every terrain pass shares: "Ambient" (the first ambient light, 0.5 grey
    // without one), "Dir" and "DirColor" (the direction lights), "FogColor", "fgDistance",
    // "isFogged", "mRot", "mWorldView" and "matWorldViewProj" for the terrain's world matrix.
    void SetShadingParameters(const TEffectHandle& effect) const;

    // Grid and materials, as the panel changes them. Each rebuilds the mesh.
    void RebuildGrid(float newSizeX, float newSizeZ, int newNumX, int newNumZ);
    // False (and a log line) when the table is full.
    bool AddMaterial(const char* fileName);
    void ReplaceMaterial(int index, const char* fileName);
    void DeleteMaterial(int index);
    int MaterialCount() const { return int(materials.size()); }
    void RebuildMesh();
    // The render chunks covering the grid, row by row.
    std::span<const TTerraChunk> Chunks() const { return {chunks_.data(), size_t(activeChunks_)}; }

    // Brush work for one frame while the brush is pressed.
    void ApplyBrush(float seconds);
    // The footprint of the current brush centred on a vertex.
    void PlaceFootprint(int column, int row);

    TTerrainGrid grid;
    std::vector<Material> materials;  // entry 0 is the black underlay
    int currentMaterial = -1;
    int currentBrush = 0;
    bool isFogged = true;
    float fgR1 = 0.5f, fgG1 = 0.5f, fgB1 = 0.5f;
    float fgDistance = kDefaultFogDistance;
    int editMode = kEditNone;
    bool brushPressed = false;
    std::vector<TTerraBrush> brushes;
    std::vector<TTerraFootprintItem> footprint;

private:
    static void Draw(TNode* node);
    void LoadMaterialTexture(Material& material) const;
    void LayOutChunks();
    bool ChunkInView(const TTerraChunk& chunk) const;
    void DrawChunks(const TEffectHandle& effect) const;
    void DrawMaterialLists(const TEffectHandle& effect, const TTerraChunk& chunk, bool blended) const;
    void DrawBrushMarkers();
    void PickFarEdge(const float* pointer, int& column, int& row) const;
    void ToggleEditMode(int mode);
    void ReadRebuildBoxes();
    void UpdateBounds();

    std::vector<TTerraChunk> chunks_;
    int activeChunks_ = 0;
    TTerraSplat lists_;  // the last build's lists, kept for the next one in the editor
};
