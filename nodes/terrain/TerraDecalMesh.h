#pragma once
// A decal on the terrain: a textured rectangle (turned about the vertical) laid on the ground by
// copying the terrain cells under it. The copy uses the terrain's own vertices, split and normals,
// so the decal lies exactly in the ground's depth and is lit like it; only the texture
// coordinates and the alpha are the decal's.

#include <vector>

#include "math/Vector.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"

class TTerrainGrid;

struct TTerraDecal {
    float angle = 0.0f;                  // degrees about the vertical
    float x = 0.0f, y = 0.0f, z = 0.0f;  // terrain-local centre; y follows the ground
    float dx = 0.0f, dz = 0.0f;          // size along the decal's own axes
    float alpha = 1.0f;                  // 0 … 1
    TTextureHandle texture;              // its name is the decal's TexName

    // The mesh: the buffer is kept and grown, never shrunk, while the decal lives.
    int buffer = -1;
    int capacity = 0;  // vertices
    int triangles = 0;
    float box[6] = {};  // maxX, minX, maxY, minY, maxZ, minZ (terrain-local)
};

// The cells under a decal, both ends included, clamped to the grid: a decal beyond the edge covers
// the border cells.
struct TTerraCellRange {
    int firstColumn = 0, lastColumn = 0;
    int firstRow = 0, lastRow = 0;
    int Cells() const { return (lastColumn - firstColumn + 1) * (lastRow - firstRow + 1); }
};

TTerraCellRange DecalCellRange(const TTerrainGrid& grid, const TTerraDecal& decal);

// Where a terrain-local ground point (vx, vz) falls in the decal's picture: 0 … 1 inside the
// rectangle. A decal without extent along an axis shows nothing, so that axis maps everything
// outside the picture (where border addressing draws nothing) instead of dividing by zero.
Vec2 DecalTexCoord(const TTerraDecal& decal, float vx, float vz);

// Whether the decal covers any ground at all.
bool DecalHasArea(const TTerraDecal& decal);

// The decal's triangles (six vertices a cell) with `normals` the grid's vertex normals; sets the
// decal's height y and box. No area: no vertices.
void BuildDecalVertices(const TTerrainGrid& grid, const std::vector<Vec3>& normals, TTerraDecal& decal,
                        std::vector<StaticVertex>& vertices);

// The cursor's turn as a decal angle: the direction of its x axis (x, z) in degrees, 0 … 360;
// `fallback` when the axis has no horizontal part.
float DecalAngleOfAxis(float axisX, float axisZ, float fallback);
