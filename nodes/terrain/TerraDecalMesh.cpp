/*
 * Lays decals on the ground. DecalCellRange finds the clamped block of cells under the turned
 * rectangle. BuildDecalVertices copies those cells' triangles as the grid's own mesh vertices,
 * replacing only the texture coordinates from DecalTexCoord and the alpha, and records the ground
 * height and bounds. Whole cells are copied, so the mesh reaches past the rectangle, and
 * coordinates outside 0 … 1 cover the overhang.
 */
#include "nodes/terrain/TerraDecalMesh.h"

#include <algorithm>
#include <cmath>

#include "math/Scalar.h"
#include "nodes/terrain/TTerrainGrid.h"

namespace {

// Outside the picture on every side: border addressing draws nothing there.
constexpr float kOffPicture = -1.0f;

}  // namespace

TTerraCellRange DecalCellRange(const TTerrainGrid& grid, const TTerraDecal& decal)
{
    const float theta = decal.angle * kDegreesToRadians;
    const float c = std::cos(theta), s = std::sin(theta);
    // The turned rectangle's extent along the terrain's axes.
    const float width = std::fabs(decal.dx * c) + std::fabs(decal.dz * s);
    const float depth = std::fabs(decal.dx * s) + std::fabs(decal.dz * c);
    TTerraCellRange range;
    range.firstColumn = grid.CellColumn(decal.x - width / 2.0f);
    range.lastColumn = grid.CellColumn(decal.x + width / 2.0f);
    // Rows count from +z downwards.
    range.firstRow = grid.CellRow(decal.z + depth / 2.0f);
    range.lastRow = grid.CellRow(decal.z - depth / 2.0f);
    return range;
}

bool DecalHasArea(const TTerraDecal& decal)
{
    // NaN and infinite sizes count as no area.
    return decal.dx != 0.0f && decal.dz != 0.0f && std::isfinite(decal.dx) && std::isfinite(decal.dz);
}

Vec2 DecalTexCoord(const TTerraDecal& decal, float vx, float vz)
{
    const float theta = decal.angle * kDegreesToRadians;
    const float c = std::cos(theta), s = std::sin(theta);
    // The centre maps to 0.5, 0.5. At angle 0, u is 1 at vx = x - dx/2 and 0 at x + dx/2, since p
    // grows towards -x; v is 1 at vz = z + dz/2.
    const float p = decal.x - vx;
    const float q = vz - decal.z;
    const float u = decal.dx != 0.0f ? (decal.dx / 2.0f + c * p - s * q) / decal.dx : kOffPicture;
    const float v = decal.dz != 0.0f ? (decal.dz / 2.0f + s * p + c * q) / decal.dz : kOffPicture;
    return {u, v};
}

void BuildDecalVertices(const TTerrainGrid& grid, const std::vector<Vec3>& normals, TTerraDecal& decal,
                        std::vector<StaticVertex>& vertices)
{
    vertices.clear();
    // Height and box are reset before the area test, so a decal without area still gets its ground
    // height and an all-zero box.
    decal.y = grid.HeightAt(decal.x, decal.z);
    std::fill(std::begin(decal.box), std::end(decal.box), 0.0f);
    if (!DecalHasArea(decal)) {
        return;
    }
    const TTerraCellRange range = DecalCellRange(grid, decal);
    vertices.reserve(size_t(range.Cells()) * 6);
    const uint8_t alpha = uint8_t(UnitToByte(decal.alpha));
    // Starting at the infinities lets the first vertex set every bound.
    float box[6] = {-INFINITY, INFINITY, -INFINITY, INFINITY, -INFINITY, INFINITY};
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
            for (const TTerraTriangle& triangle : grid.CellTriangles(column, row)) {
                for (int index : triangle.vertex) {
                    StaticVertex vertex = grid.MeshVertex(index, normals[size_t(index)], alpha);
                    const Vec2 uv = DecalTexCoord(decal, vertex.x, vertex.z);
                    vertex.u = uv.x;
                    vertex.v = uv.y;
                    vertices.push_back(vertex);
                    box[0] = std::max(box[0], vertex.x);
                    box[1] = std::min(box[1], vertex.x);
                    box[2] = std::max(box[2], vertex.y);
                    box[3] = std::min(box[3], vertex.y);
                    box[4] = std::max(box[4], vertex.z);
                    box[5] = std::min(box[5], vertex.z);
                }
            }
        }
    }
    std::copy(std::begin(box), std::end(box), decal.box);
}

float DecalAngleOfAxis(float axisX, float axisZ, float fallback)
{
    if (axisX == 0.0f && axisZ == 0.0f) {
        return fallback;
    }
    const float degrees = AxisAngle(axisX, axisZ, 0.0f) * kRadiansToDegrees;
    // A result that rounds to 360 is folded back to 0.
    return degrees >= 360.0f ? 0.0f : degrees;
}
