#pragma once
// The terrain's height grid: NumX × NumZ vertices over sizeX × sizeZ units, each with a height and
// a material, and the rules every terrain-derived mesh shares (the cell split, the vertex normals,
// the vertex as the buffers hold it, the height under a point). The terrain, its decals, grass and
// shadow all cut their meshes through this one class, so coplanar passes put the same vertices
// in the same places.
//
// Rows run along z (row 0 at +sizeZ/2), columns along x (column 0 at -sizeX/2); the array is
// row-major. No GL here: the grid is plain data.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "math/Vector.h"
#include "media/mesh/CBufferManager.h"

struct TTerraVertex {
    int32_t TextIndex = 1;  // material
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint8_t visible = 0;        // the editor's view test
    uint8_t brightness = 255;   // grey of the vertex colour
    uint32_t markerColour = 0;  // the editor's brush marker
};

// One triangle of a cell: three vertex indices in drawing order, and which of the three is the
// pivot whose material decides the triangle's lists.
struct TTerraTriangle {
    std::array<int, 3> vertex;
    int pivot;
};

class TTerrainGrid {
public:
    // What a mesh cut from the grid depends on besides the heights: another shape means cutting
    // it again.
    struct Shape {
        int NumX = 0, NumZ = 0;
        float sizeX = 0.0f, sizeZ = 0.0f;
        bool operator==(const Shape&) const = default;
    };

    // Vertices along a side: at least one cell, and few enough that a grid's meshes stay in the
    // tens of megabytes.
    static constexpr int kMinSide = 2;
    static constexpr int kMaxSide = 513;
    // Texture repeats per cell.
    static constexpr float kTextureScale = 0.5f;

    TTerrainGrid();

    // A new grid of the given extent and counts (clamped to kMinSide..kMaxSide; extents must be
    // positive). A vertex of the old grid at the same column and row keeps its material and
    // height; new ones get material 1 and height 0.
    void Rebuild(float newSizeX, float newSizeZ, int newNumX, int newNumZ);

    Shape GetShape() const { return {NumX, NumZ, sizeX, sizeZ}; }
    int Index(int column, int row) const { return row * NumX + column; }
    TTerraVertex& At(int column, int row) { return vertices[size_t(Index(column, row))]; }
    const TTerraVertex& At(int column, int row) const { return vertices[size_t(Index(column, row))]; }
    int CellsX() const { return NumX - 1; }
    int CellsZ() const { return NumZ - 1; }
    float CellWidth() const { return sizeX / float(NumX - 1); }
    float CellDepth() const { return sizeZ / float(NumZ - 1); }

    // The column and row of the cell holding a terrain-local point, clamped to the grid's cells.
    int CellColumn(float x) const;
    int CellRow(float z) const;

    // The two triangles of cell (m, l) in the terrain's split: the diagonal alternates with the
    // column's parity and the row.
    std::array<TTerraTriangle, 2> CellTriangles(int m, int l) const;

    // Per-vertex normals (row-major): the normalised sum of the faces a vertex forms with its
    // neighbours in the four directions.
    std::vector<Vec3> VertexNormals() const;
    // A vertex as the terrain's buffers hold it: its position, the normal given, the colour
    // (alpha in the top byte, grey = the brightness byte) and texture coordinates (0.5 · column,
    // -0.5 · row).
    StaticVertex MeshVertex(int index, const Vec3& normal, uint8_t alpha) const;

    // The height of the surface at a terrain-local point, clamped to the grid at every edge. The
    // cell is cut along its 00-11 diagonal whatever the mesh uses.
    float HeightAt(float x, float z) const;
    // The lowest and highest vertex.
    void HeightRange(float& lowest, float& highest) const;

    float sizeX = 120.0f;
    float sizeZ = 120.0f;
    int NumX = 18;
    int NumZ = 18;
    std::vector<TTerraVertex> vertices;

private:
    void PlaceVertices();
};
