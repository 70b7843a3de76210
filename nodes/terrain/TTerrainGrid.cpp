/*
 * Implements the grid's shared geometry over one row-major vertex array read through At and Index.
 * Rebuild keeps heights and materials across a resize, then PlaceVertices recomputes every x and z
 * from the extents. The cell lookup, triangle split, normals and buffer vertex all read those
 * positions. HeightAt combines the clamped cell lookup with the cell's plane. Normals are computed
 * on demand rather than stored, so callers pass them along.
 */
#include "nodes/terrain/TTerrainGrid.h"

#include <algorithm>
#include <cmath>

namespace {

Vec3 Position(const TTerraVertex& v) { return {v.x, v.y, v.z}; }

}  // namespace

TTerrainGrid::TTerrainGrid() { Rebuild(sizeX, sizeZ, NumX, NumZ); }

void TTerrainGrid::Rebuild(float newSizeX, float newSizeZ, int newNumX, int newNumZ)
{
    newNumX = std::clamp(newNumX, kMinSide, kMaxSide);
    newNumZ = std::clamp(newNumZ, kMinSide, kMaxSide);
    std::vector<TTerraVertex> rebuilt(size_t(newNumX) * size_t(newNumZ));
    // Old vertices are copied only when the array matches the old counts; on the first call the
    // array is empty, so every vertex keeps its defaults. x and z are not copied, since
    // PlaceVertices sets them, and visible and markerColour go back to their defaults.
    const bool hadGrid = vertices.size() == size_t(NumX) * size_t(NumZ);
    for (int row = 0; row < newNumZ; ++row) {
        for (int column = 0; column < newNumX; ++column) {
            TTerraVertex& to = rebuilt[size_t(row * newNumX + column)];
            if (hadGrid && row < NumZ && column < NumX) {
                const TTerraVertex& from = At(column, row);
                to.TextIndex = from.TextIndex;
                to.y = from.y;
                to.brightness = from.brightness;
            }
        }
    }
    vertices = std::move(rebuilt);
    // A non-positive or NaN extent keeps the old one.
    sizeX = newSizeX > 0.0f ? newSizeX : sizeX;
    sizeZ = newSizeZ > 0.0f ? newSizeZ : sizeZ;
    NumX = newNumX;
    NumZ = newNumZ;
    PlaceVertices();
}

void TTerrainGrid::PlaceVertices()
{
    for (int row = 0; row < NumZ; ++row) {
        for (int column = 0; column < NumX; ++column) {
            TTerraVertex& v = At(column, row);
            // NumX is at least 2, so the divisor is never zero; with sizeX 120 and NumX 18, column
            // 0 sits at -60 and column 17 at 60.
            v.x = float(column) * sizeX / float(NumX - 1) - sizeX / 2.0f;
            v.z = sizeZ / 2.0f - float(row) * sizeZ / float(NumZ - 1);
        }
    }
}

int TTerrainGrid::CellColumn(float x) const
{
    // Example with sizeX 120 and 17 cells about 7.06 wide: x = 60 gives 17, clamped to the last
    // cell 16; x = -61 gives -1, clamped to 0.
    const float cell = std::floor((sizeX / 2.0f + x) / CellWidth());
    // NaN and far-off points land on an edge too.
    return cell >= float(CellsX() - 1) ? CellsX() - 1 : (cell > 0.0f ? int(cell) : 0);
}

int TTerrainGrid::CellRow(float z) const
{
    const float cell = std::floor((sizeZ / 2.0f - z) / CellDepth());
    return cell >= float(CellsZ() - 1) ? CellsZ() - 1 : (cell > 0.0f ? int(cell) : 0);
}

std::array<TTerraTriangle, 2> TTerrainGrid::CellTriangles(int m, int l) const
{
    const int v00 = Index(m, l), v10 = Index(m + 1, l), v01 = Index(m, l + 1), v11 = Index(m + 1, l + 1);
    // Cell (0, 0) uses the 00-11 diagonal and cell (1, 0) the 01-10 one, and each next row flips
    // this. The pivots are 00 for both triangles in the first split, and 00 then 11 in the second.
    if ((l + (m % 2 == 0 ? 1 : 0)) % 2 == 1) {
        return {TTerraTriangle{{v00, v10, v11}, 0}, TTerraTriangle{{v01, v00, v11}, 1}};
    }
    return {TTerraTriangle{{v01, v00, v10}, 1}, TTerraTriangle{{v01, v10, v11}, 2}};
}

std::vector<Vec3> TTerrainGrid::VertexNormals() const
{
    std::vector<Vec3> normals(vertices.size());
    for (int row = 0; row < NumZ; ++row) {
        for (int column = 0; column < NumX; ++column) {
            const Vec3 p = Position(At(column, row));
            // Neighbours counter-clockwise seen from above: +x, +z (row - 1), -x, -z (row + 1).
            const bool has[4] = {column + 1 < NumX, row > 0, column > 0, row + 1 < NumZ};
            Vec3 edges[4] = {};
            if (has[0])
                edges[0] = Position(At(column + 1, row)) - p;
            if (has[1])
                edges[1] = Position(At(column, row - 1)) - p;
            if (has[2])
                edges[2] = Position(At(column - 1, row)) - p;
            if (has[3])
                edges[3] = Position(At(column, row + 1)) - p;
            Vec3 sum{0.0f, 0.0f, 0.0f};
            for (int k = 0; k < 4; ++k) {
                const int next = (k + 1) % 4;
                // A vertex on an edge sums two faces and a corner vertex one. For flat ground with
                // the usual cross product, edges (w, 0, 0) and (0, 0, d) give (0, d · w, 0).
                if (has[k] && has[next]) {
                    // (+x) × (+z) points down in a left-handed frame read this way: flip to up.
                    sum += Vec3Cross(edges[next], edges[k]);
                }
            }
            normals[size_t(Index(column, row))] = Vec3LengthSq(sum) > 0.0f ? Vec3Normalize(sum) : Vec3{0, 1, 0};
        }
    }
    return normals;
}

StaticVertex TTerrainGrid::MeshVertex(int index, const Vec3& normal, uint8_t alpha) const
{
    const TTerraVertex& v = vertices[size_t(index)];
    const D3DCOLOR grey = v.brightness;
    const int column = index % NumX, row = index / NumX;
    return StaticVertex{v.x,
                        v.y,
                        v.z,
                        normal.x,
                        normal.y,
                        normal.z,
                        D3DCOLOR(alpha) << 24 | grey << 16 | grey << 8 | grey,
                        kTextureScale * float(column),
                        -kTextureScale * float(row)};
}

float TTerrainGrid::HeightAt(float x, float z) const
{
    // The cell is chosen before clamping, and CellColumn and CellRow already clamp, so all four
    // corners lie inside the grid; a NaN coordinate lands in cell 0 and returns its 00 height.
    const int m = CellColumn(x), l = CellRow(z);
    const Vec3 p00 = Position(At(m, l)), p10 = Position(At(m + 1, l)), p01 = Position(At(m, l + 1)),
               p11 = Position(At(m + 1, l + 1));
    // Outside the grid the point is brought onto its edge first.
    x = std::clamp(x, -sizeX / 2.0f, sizeX / 2.0f);
    z = std::clamp(z, -sizeZ / 2.0f, sizeZ / 2.0f);
    if (std::isnan(x) || std::isnan(z)) {
        return p00.y;
    }
    // The diagonal runs from 00 to 11; which side the point is on picks the triangle.
    const float across = (x - p00.x) / (p11.x - p00.x), down = (p00.z - z) / (p00.z - p11.z);
    // Example with cells 10 wide: p00 at (0, 0), p11 at (10, -10) and the point (7, -2) give
    // across 0.7 and down 0.2, so the triangle through p10 is used.
    const Vec3 corner = down > across ? p01 : p10;
    // The plane through 00, corner and 11, solved for y at (x, z).
    const Vec3 a = corner - p00, b = p11 - p00;
    const float det = a.x * b.z - a.z * b.x;
    if (std::fabs(det) <= 0.0001f) {
        return p00.y;
    }
    const float dx = x - p00.x, dz = z - p00.z;
    // Cramer's rule solves (dx, dz) = s · a + t · b in the xz plane, and the same weights on the
    // heights give y. A near-zero det means a degenerate cell, which answers with the 00 height.
    const float s = (dx * b.z - dz * b.x) / det, t = (a.x * dz - a.z * dx) / det;
    return p00.y + s * a.y + t * b.y;
}

void TTerrainGrid::HeightRange(float& lowest, float& highest) const
{
    // An empty grid reports 0 for both.
    lowest = highest = vertices.empty() ? 0.0f : vertices[0].y;
    for (const TTerraVertex& v : vertices) {
        lowest = std::min(lowest, v.y);
        highest = std::max(highest, v.y);
    }
}
