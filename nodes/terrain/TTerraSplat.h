#pragma once
// The terrain's meshes. Every triangle goes into the base list (lighting and fog draw it whole);
// a triangle whose three vertices share one material goes into that material's solid list; a
// mixed triangle goes into the black underlay's solid list and into the blended list of each of
// its materials, opaque at the vertices of that material and clear elsewhere, so the blended
// copies add up over the black underlay to the linear blend.
//
// The lists are counted while they are built, then each material's buffer is sized to hold its
// solid and blended lists one after the other.

#include <cstddef>
#include <vector>

#include "math/Vector.h"
#include "media/mesh/CBufferManager.h"

class TTerrainGrid;

struct TTerraMaterialLists {
    std::vector<StaticVertex> solid;
    std::vector<StaticVertex> blended;
};

struct TTerraSplat {
    std::vector<TTerraMaterialLists> materials;  // one per material, entry 0 the black underlay
    std::vector<StaticVertex> base;
};

// A block of cells: columns firstColumn .. firstColumn + width - 1, rows likewise.
struct TTerraCells {
    int firstColumn = 0, firstRow = 0, width = 0, height = 0;
};

// The lists for every cell of the grid. Vertices naming a material outside 0..materialCount-1
// are treated as material 1 (a user material that may not exist yet, drawn as black).
TTerraSplat BuildTerraSplat(const TTerrainGrid& grid, int materialCount);
// The lists of a block of cells, with the grid's vertex normals given, into lists that keep their
// storage from the last build: the editor rebuilds at every brush step, and fresh storage of
// that size costs more than filling it.
void BuildTerraSplat(const TTerrainGrid& grid, const std::vector<Vec3>& normals, int materialCount,
                     const TTerraCells& cells, TTerraSplat& splat);

// A block of cells' buffers on the device: one per material plus the base, with their triangle
// counts, and the block's box for leaving it out when it is out of view.
struct TTerraChunk {
    struct MaterialBuffer {
        int buffer = -1;
        int capacity = 0;  // vertices
        int solidTriangles = 0;
        int blendedTriangles = 0;
    };
    TTerraCells cells;
    float box[6] = {};  // maxX, minX, maxY, minY, maxZ, minZ (terrain-local)
    std::vector<MaterialBuffer> materials;
    int baseBuffer = -1;
    int baseCapacity = 0;
    int baseTriangles = 0;

    // Writes the lists into the buffers, growing a buffer only when its lists outgrow it.
    void Upload(const TTerraSplat& splat);
    // The box round the block's vertices.
    void FitBox(const TTerrainGrid& grid);
    // The first vertex of a material's blended list.
    int BlendedStart(int material) const { return materials[size_t(material)].solidTriangles * 3; }
};
