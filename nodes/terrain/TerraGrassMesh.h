#pragma once
// Grass on the terrain: per-vertex clump counts ("intensity") painted in the editor, and the
// crossed-quad clumps built from them. A clump is two upright quads crossing at its centre; the
// vertex keeps the corner's offset from the centre in its position and the centre itself in its
// normal, so the "Grass" effect can sway the tips (offset height > 0) while the roots stay.

#include <cstdint>
#include <vector>

#include "math/Vector.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"

class TTerrainGrid;

// The painted range: the panel's brush slider runs 0 … 40.
constexpr int kMaxGrassIntensity = 40;
// Clumps one layer builds at most (about 110 MB of vertices); beyond it the rest are left out
// rather than asking for buffers the device cannot give.
constexpr int kMaxGrassClumps = 262144;
constexpr int kVerticesPerClump = 12;
constexpr int kTrianglesPerClump = 4;

// The sway repeats exactly every kGrassSwayPeriod seconds: all its frequencies are whole
// multiples of kGrassSwayBase = 2π / period. The animation clock wraps there, so a saver left
// running for days keeps the precision (and the motion) of its first minute.
constexpr float kGrassSwayBase = 0.25f;                         // radians per second
constexpr double kGrassSwayPeriod = 8.0 * 3.14159265358979324;  // 2π / kGrassSwayBase

struct TTerraGrassLayer {
    // Clumps per terrain vertex, row-major, for a grid of numX × numZ vertices.
    std::vector<int32_t> intensity;
    int numX = 0;
    int numZ = 0;
    float MinWd = 1.0f, MaxWd = 1.0f;
    float MinHgt = 1.5f, MaxHgt = 1.5f;
    TTextureHandle texture;

    // The mesh: the buffer is kept and grown, never shrunk, while the layer lives.
    int buffer = -1;
    int capacity = 0;  // vertices
    int triangles = 0;
};

int ClampGrassIntensity(int value);

// The map for another grid: a vertex at the same column and row keeps its value, new vertices
// get none.
std::vector<int32_t> RemapGrassIntensity(const std::vector<int32_t>& map, int oldNumX, int oldNumZ, int newNumX,
                                         int newNumZ);

// Clumps the layer builds (the sum of its intensities, capped at kMaxGrassClumps).
int GrassClumpCount(const TTerraGrassLayer& layer);

// The layer's clumps over `grid`, whose vertex counts the map must have (no vertices
// otherwise). Each vertex's clumps are drawn from a generator seeded by the vertex alone, so the
// same painting always grows the same grass and repainting one vertex leaves the rest in place.
void BuildGrassVertices(const TTerrainGrid& grid, const TTerraGrassLayer& layer, std::vector<StaticVertex>& vertices);

// The animation clock after `seconds` more, wrapped into [0, kGrassSwayPeriod).
float AdvanceGrassTime(float time, float seconds);

// The sway of the "Grass" effect at time t for a clump centred at (cx, cz): how far a point one
// unit above the root moves along x and z. The effect computes the same.
Vec2 GrassSway(float t, float cx, float cz);
