#pragma once
// A shadow layer over the whole terrain: the terrain's cells drawn once more with a large
// picture stretched over the grid, multiplying what is already on the screen. The picture is the
// second of two 1024 × 1024 render targets kept for shadow rendering; both start white (and
// turn white again when the device loses them), so until something draws a shadow into them the
// terrain looks exactly as without the layer. The vertex colour carries the terrain's per-vertex
// brightness, which darkens the same way.

#include <vector>

#include "media/mesh/CBufferManager.h"
#include "nodes/terrain/TTerrainGrid.h"
#include "scene/TNode_GFX.h"

class TNode_Terra;
class TTerrainGrid;

class TNode_GFX_GlobalTerraShadow : public TNode_GFX {
public:
    static constexpr const char* kTypeName = "GlobalShadow";
    static constexpr int kDrawKey = 1;
    static constexpr int kTargetSize = 1024;
    static constexpr D3DCOLOR kClearColour = 0xFFFFFFFF;

    static TNode_GFX* Create();
    static void CopySettings(const TNode_GFX& source, TNode_GFX& target);

    void AttachTo(TNode* node) override;
    void Release() override;
    void Update(float seconds) override;
    void Render() override;

    TNode_Terra* Terrain() const;
    void RebuildMesh();
    // The layer's vertices: two triangles a cell in the terrain's split, the picture stretched
    // over the grid (column / NumX, row / NumZ) and opaque grey of the vertex brightness.
    static void BuildVertices(const TTerrainGrid& grid, std::vector<StaticVertex>& vertices);

    // Texture-manager indices of the targets, -1 without a device.
    int colourTargets[2] = {-1, -1};
    int depthTarget = -1;
    int buffer = -1;
    int triangles = 0;

private:
    static void Draw(TNode_GFX* modifier);
    void CreateTargets();
    // Clears the targets to white when they are new or the device made them again.
    void ClearLostTargets();
    bool GridChanged() const;

    uint32_t clearedGeneration_[2] = {0, 0};
    int capacity_ = 0;
    std::vector<StaticVertex> scratch_;
    TTerrainGrid::Shape builtShape_;
};
