/*
 * Builds grass clumps from a painted intensity map and drives their sway. BuildGrassVertices
 * checks the map against the grid and caps the total with GrassClumpCount. For each vertex with
 * clumps, it seeds a generator from the vertex index, draws each clump's size and spot, sets its
 * height with HeightAt and adds two crossed quads through AddQuad. AdvanceGrassTime keeps the
 * clock within one sway period for GrassSway.
 */
#include "nodes/terrain/TerraGrassMesh.h"

#include <algorithm>
#include <cmath>

#include "nodes/terrain/TTerrainGrid.h"
#include "platform/MsvcRand.h"

namespace {

constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
// Seeds of the per-vertex generators: any fixed odd spread does.
constexpr uint32_t kSeedBase = 0x2545F491u;
constexpr uint32_t kSeedStep = 0x9E3779B9u;

// Scales the generator's output by about 1/32767.
float Random01(platform::MsvcRand& random) { return float(random.Next()) * 0.000030518509f; }

// One upright quad through the centre, along x (alongX) or along z, from +w to -w and 0 to h.
void AddQuad(std::vector<StaticVertex>& vertices, const Vec3& centre, float w, float h, bool alongX)
{
    struct Corner {
        float across, up, u, v;
    };
    // Two triangles: (+w,0) (+w,h) (-w,h) and (+w,0) (-w,h) (-w,0).
    static constexpr Corner kCorners[6] = {{1, 0, 0, 1}, {1, 1, 0, 0},  {-1, 1, 1, 0},
                                           {1, 0, 0, 1}, {-1, 1, 1, 0}, {-1, 0, 1, 1}};
    for (const Corner& corner : kCorners) {
        const float across = corner.across * w;
        const float up = corner.up * h;
        // The position holds the corner's offset and the normal holds the centre. u runs from 0 at
        // +w to 1 at -w, and v from 1 at the root to 0 at the tip.
        vertices.push_back(StaticVertex{alongX ? across : 0.0f, up, alongX ? 0.0f : across, centre.x, centre.y,
                                        centre.z, kWhite, corner.u, corner.v});
    }
}

}  // namespace

int ClampGrassIntensity(int value) { return std::clamp(value, 0, kMaxGrassIntensity); }

std::vector<int32_t> RemapGrassIntensity(const std::vector<int32_t>& map, int oldNumX, int oldNumZ, int newNumX,
                                         int newNumZ)
{
    // Negative counts give an empty map; the from check leaves 0 where a short old map has no
    // entry.
    std::vector<int32_t> remapped(size_t(std::max(newNumX, 0)) * size_t(std::max(newNumZ, 0)), 0);
    const int columns = std::min(oldNumX, newNumX);
    const int rows = std::min(oldNumZ, newNumZ);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const size_t from = size_t(row) * size_t(oldNumX) + size_t(column);
            if (from < map.size()) {
                remapped[size_t(row) * size_t(newNumX) + size_t(column)] = map[from];
            }
        }
    }
    return remapped;
}

int GrassClumpCount(const TTerraGrassLayer& layer)
{
    // Summing in 64 bits keeps large counts on a 513 × 513 map from overflowing; negative counts
    // add nothing.
    int64_t sum = 0;
    for (int32_t n : layer.intensity) {
        sum += std::max(n, 0);
    }
    return int(std::min<int64_t>(sum, kMaxGrassClumps));
}

void BuildGrassVertices(const TTerrainGrid& grid, const TTerraGrassLayer& layer, std::vector<StaticVertex>& vertices)
{
    vertices.clear();
    if (layer.numX != grid.NumX || layer.numZ != grid.NumZ ||
        layer.intensity.size() != size_t(grid.NumX) * size_t(grid.NumZ)) {
        return;
    }
    const int clumps = GrassClumpCount(layer);
    vertices.reserve(size_t(clumps) * kVerticesPerClump);
    const float cellWidth = grid.CellWidth();
    const float cellDepth = grid.CellDepth();
    // left is the remaining budget: once the cap is reached, vertices later in row-major order get
    // fewer clumps or none.
    int left = clumps;
    for (size_t index = 0; index < layer.intensity.size() && left > 0; ++index) {
        const int n = std::min(std::max(layer.intensity[index], 0), left);
        if (n == 0) {
            continue;
        }
        left -= n;
        platform::MsvcRand random(kSeedBase + uint32_t(index) * kSeedStep);
        const TTerraVertex& at = grid.vertices[index];
        for (int k = 0; k < n; ++k) {
            // Each clump draws four numbers in a fixed order (height, width, x, z); changing the
            // order changes every grown clump.
            const float height = layer.MinHgt + Random01(random) * (layer.MaxHgt - layer.MinHgt);
            const float halfWidth = (layer.MinWd + Random01(random) * (layer.MaxWd - layer.MinWd)) / 2.0f;
            Vec3 centre;
            // The centre falls within half a cell of its vertex, possibly past the grid's edge,
            // where HeightAt clamps it onto the edge.
            centre.x = at.x + Random01(random) * cellWidth - cellWidth / 2.0f;
            centre.z = at.z + Random01(random) * cellDepth - cellDepth / 2.0f;
            centre.y = grid.HeightAt(centre.x, centre.z);
            AddQuad(vertices, centre, halfWidth, height, true);
            AddQuad(vertices, centre, halfWidth, height, false);
        }
    }
}

float AdvanceGrassTime(float time, float seconds)
{
    double t = std::fmod(double(time) + double(seconds), kGrassSwayPeriod);
    // fmod keeps the dividend's sign, so a negative clock is raised by one period, and NaN
    // restarts at 0. Example: 25 + 0.2 wraps to about 0.067, the period being about 25.13.
    if (!(t >= 0.0)) {
        t = t < 0.0 ? t + kGrassSwayPeriod : 0.0;
    }
    const float wrapped = float(t);
    // Rounding to float can give exactly the period, which is folded to 0.
    return wrapped < float(kGrassSwayPeriod) ? wrapped : 0.0f;
}

Vec2 GrassSway(float t, float cx, float cz)
{
    const float w = kGrassSwayBase * t;
    // The amplitudes sum to at most 0.1875 along x and 0.31875 along z.
    const float dx = 0.5f * (0.1f * std::sin(4.0f * w + cx) + 0.05f * std::sin(3.0f * w + 4.0f + cz) +
                             0.15f * std::sin(6.0f * w + 1.0f + cz) + 0.075f * std::sin(w + 10.0f + cz));
    const float dz = 0.75f * (0.2f * std::sin(2.0f * w + cx) + 0.05f * std::sin(4.0f * w + 4.0f + cz) +
                              0.1f * std::sin(w + 1.0f + cz) + 0.075f * std::sin(6.0f * w + 10.0f + cz));
    return {dx, dz};
}
