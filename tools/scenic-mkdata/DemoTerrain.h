#pragma once
// The land round the garden, as the scene's "Terrain" node draws it: a grid whose heights come
// from the garden's one land function (level where the garden lies, rising into hills towards
// the edge), painted with the materials of DemoTerrainPictures by height, slope and a trail that
// leads on from the flagstone path into the hills, with grass on the meadows and a worn patch of
// path where the trail leaves the flagstones.
//
// The garden's ground mesh keeps the level disc in the middle and its baked shadows; the terrain
// lies a little lower under it, so the two never fight in depth, and the ground's rim dips below
// the terrain, so no gap shows where one hands over to the other.

#include <vector>

#include "math/Vector.h"
#include "nodes/terrain/TTerrainGrid.h"
#include "scene/TSceneWriter.h"

class DemoTerrain {
public:
    // 96 cells of 2.5 units a side: at the terrain's 0.5 repeats a cell a material repeats every
    // 5 units, as the ground mesh's grass does, and both meet the same texels at their seam.
    static constexpr float kSize = 240.0f;
    static constexpr int kVertices = 97;
    // How far the terrain lies under the level ground of the garden.
    static constexpr float kTuck = 0.15f;
    // Material indices as the scene file numbers them (0 is the black underlay).
    enum Material { kMeadow = 1, kHeath, kEarth, kRock };
    static constexpr int kMaterialCount = 4;
    // Fog: none in the garden, thick on the far ridges.
    static constexpr float kFogDistance = 210.0f;

    // The garden's land at (x, z): level (0) within kFlatRadius of the centre, then hills that
    // rise towards the terrain's edge.
    static float LandHeight(float x, float z);
    // The radius of the ground mesh's rim at a bearing (radians from +X towards +Z): it wanders a
    // little, and draws in where the flagstone path ends so that the trail starts on the terrain.
    static float GardenRim(float bearing);
    // The sky's colour low over the horizon, averaged round it: the far hills fade into it.
    static Vec3 FogColour();

    DemoTerrain();

    // The height of the drawn surface at (x, z), its cells cut into triangles as the terrain
    // cuts them.
    float SurfaceAt(float x, float z) const;
    // The lowest surface within `radius` of (x, z): something standing there never floats.
    float FootAt(float x, float z, float radius) const;

    const TTerrainGrid& Grid() const { return grid_; }
    // Grass clumps planted at a vertex.
    int GrassAt(int column, int row) const { return grass_[size_t(grid_.Index(column, row))]; }

    // The terrain node's own properties: materials, grid, heights and materials per vertex, fog.
    void WriteProperties(TSceneWriter& writer) const;
    // The "Decals" modifier's properties.
    void WriteDecals(TSceneWriter& writer) const;
    // The "Grass" modifier's properties.
    void WriteGrass(TSceneWriter& writer) const;

private:
    void Paint();
    void Plant();

    TTerrainGrid grid_;
    std::vector<int> grass_;
};
