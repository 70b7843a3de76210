/*
 * Sorts each terrain triangle into the base, solid and blended lists the header describes, and
 * moves finished lists into a chunk's device buffers. BuildTerraSplat hands the grid, normals and
 * a block of cells to SplatBuilder, which walks the block twice. The first pass only tallies three
 * vertices per emitted triangle in counts_. The lists are then reserved to those counts, and the
 * second pass fills them. TTerraChunk::Upload copies a finished splat into per-material buffers,
 * and FitBox gives the block's bounds.
 */
#include "nodes/terrain/TTerraSplat.h"

#include <algorithm>
#include <cstring>

#include "nodes/terrain/GrowingVertices.h"
#include "nodes/terrain/TTerrainGrid.h"

namespace {

// Alpha bytes for the vertex colour: kOpaque marks a corner that belongs to the blended list's
// material, and kClear marks any other corner.
constexpr uint8_t kOpaque = 255;
constexpr uint8_t kClear = 0;

// Runs over the cells twice: first counting what each list will hold, then writing the lists
// into storage reserved for exactly that, so nothing is moved while it grows.
class SplatBuilder {
public:
    // materialCount is raised to at least 1, so the underlay list always exists; counts_ has one
    // slot for the base and two for each material.
    SplatBuilder(const TTerrainGrid& grid, const std::vector<Vec3>& normals, int materialCount,
                 const TTerraCells& cells, TTerraSplat& splat)
        : grid_(grid),
          normals_(normals),
          materialCount_(std::max(materialCount, 1)),
          cells_(cells),
          counts_(size_t(materialCount_) * 2 + 1, 0),
          splat_(splat)
    {
        // resize and clear keep each surviving vector's allocation, so repeated builds into one
        // splat reuse storage; resize drops the lists beyond a smaller material count.
        splat_.materials.resize(size_t(materialCount_));
        splat_.base.clear();
        for (TTerraMaterialLists& lists : splat_.materials) {
            lists.solid.clear();
            lists.blended.clear();
        }
    }

    void Build()
    {
        // The counting pass must come first, and the flag must flip before the second call, or the
        // second pass would only count again and leave the lists empty.
        EachCell();
        // The reserves equal the counts exactly, so the writing pass never reallocates.
        splat_.base.reserve(counts_[kBase]);
        for (int m = 0; m < materialCount_; ++m) {
            splat_.materials[size_t(m)].solid.reserve(counts_[Solid(m)]);
            splat_.materials[size_t(m)].blended.reserve(counts_[Blended(m)]);
        }
        counting_ = false;
        EachCell();
    }

private:
    // Slot layout of counts_: 0 is the base, then a solid and a blended slot per material, so
    // material 2 uses slots 5 and 6.
    static constexpr size_t kBase = 0;
    static size_t Solid(int material) { return 1 + size_t(material) * 2; }
    static size_t Blended(int material) { return 2 + size_t(material) * 2; }

    std::vector<StaticVertex>& List(size_t list)
    {
        if (list == kBase) {
            return splat_.base;
        }
        // Inverts Solid and Blended: list 5 gives (5 - 1) / 2 = 2 and, being odd, material 2's
        // solid list; list 6 gives material 2's blended list.
        TTerraMaterialLists& lists = splat_.materials[(list - 1) / 2];
        return list % 2 == 1 ? lists.solid : lists.blended;
    }

    void EachCell()
    {
        for (int l = cells_.firstRow; l < cells_.firstRow + cells_.height; ++l) {
            for (int m = cells_.firstColumn; m < cells_.firstColumn + cells_.width; ++m) {
                for (const TTerraTriangle& triangle : grid_.CellTriangles(m, l)) {
                    AddTriangle(triangle);
                }
            }
        }
    }

    int MaterialOf(int vertex) const
    {
        const int material = grid_.vertices[size_t(vertex)].TextIndex;
        return material >= 0 && material < materialCount_ ? material : 1;
    }

    void AddTriangle(const TTerraTriangle& triangle)
    {
        auto opaque = [](int) { return kOpaque; };
        Emit(kBase, triangle, opaque);
        // With one material there is only the underlay, so every triangle goes into its solid
        // list.
        if (materialCount_ == 1) {
            Emit(Solid(0), triangle, opaque);
            return;
        }
        const int pivot = MaterialOf(triangle.vertex[size_t(triangle.pivot)]);
        int materials[3];
        for (int k = 0; k < 3; ++k) {
            materials[k] = MaterialOf(triangle.vertex[size_t(k)]);
        }
        if (materials[0] == pivot && materials[1] == pivot && materials[2] == pivot) {
            Emit(Solid(pivot), triangle, opaque);
            return;
        }
        // Example: corner materials {2, 2, 3} with pivot 2 give blended 2 with alphas 255, 255, 0,
        // the underlay copy, and blended 3 opaque only at corner 2. Two corners sharing a
        // non-pivot material give two copies, each opaque at one corner.
        Emit(Blended(pivot), triangle, [&](int k) { return materials[k] == pivot ? kOpaque : kClear; });
        Emit(Solid(0), triangle, opaque);
        for (int k = 0; k < 3; ++k) {
            if (materials[k] != pivot) {
                Emit(Blended(materials[k]), triangle, [k](int corner) { return corner == k ? kOpaque : kClear; });
            }
        }
    }

    template <class AlphaOf>
    void Emit(size_t list, const TTerraTriangle& triangle, AlphaOf alphaOf)
    {
        // Both passes make the same Emit calls in the same order, so the counted three vertices
        // per call match what the writing pass pushes.
        if (counting_) {
            counts_[list] += 3;
            return;
        }
        std::vector<StaticVertex>& target = List(list);
        for (int k = 0; k < 3; ++k) {
            const int vertex = triangle.vertex[size_t(k)];
            // Alpha depends on the corner within the triangle, not on the vertex, so one grid
            // vertex can be opaque in one copy and clear in another.
            target.push_back(grid_.MeshVertex(vertex, normals_[size_t(vertex)], alphaOf(k)));
        }
    }

    const TTerrainGrid& grid_;
    const std::vector<Vec3>& normals_;
    int materialCount_;
    TTerraCells cells_;
    std::vector<size_t> counts_;
    bool counting_ = true;
    TTerraSplat& splat_;
};

}  // namespace

TTerraSplat BuildTerraSplat(const TTerrainGrid& grid, int materialCount)
{
    TTerraSplat splat;
    BuildTerraSplat(grid, grid.VertexNormals(), materialCount, TTerraCells{0, 0, grid.CellsX(), grid.CellsZ()}, splat);
    return splat;
}

void BuildTerraSplat(const TTerrainGrid& grid, const std::vector<Vec3>& normals, int materialCount,
                     const TTerraCells& cells, TTerraSplat& splat)
{
    SplatBuilder(grid, normals, materialCount, cells, splat).Build();
}

void TTerraChunk::Upload(const TTerraSplat& splat)
{
    // Buffers of materials that went away are kept for the next ones, with nothing to draw.
    materials.resize(std::max(materials.size(), splat.materials.size()));
    for (size_t i = splat.materials.size(); i < materials.size(); ++i) {
        materials[i].solidTriangles = materials[i].blendedTriangles = 0;
    }
    for (size_t i = 0; i < splat.materials.size(); ++i) {
        const TTerraMaterialLists& lists = splat.materials[i];
        MaterialBuffer& target = materials[i];
        // Three vertices make a triangle. Solid is passed before blended, which BlendedStart
        // relies on when it places the blended list at solidTriangles * 3.
        target.solidTriangles = int(lists.solid.size() / 3);
        target.blendedTriangles = int(lists.blended.size() / 3);
        WriteGrowingVertices(target.buffer, target.capacity, {&lists.solid, &lists.blended});
    }
    baseTriangles = int(splat.base.size() / 3);
    WriteGrowingVertices(baseBuffer, baseCapacity, {&splat.base});
}

void TTerraChunk::FitBox(const TTerrainGrid& grid)
{
    // A block of width cells spans width + 1 vertex columns, so the loops include the far edge.
    // first is the smallest-x, largest-z corner, because rows run towards -z, and last is the
    // opposite corner; so they give the x and z bounds directly.
    const TTerraVertex& first = grid.At(cells.firstColumn, cells.firstRow);
    const TTerraVertex& last = grid.At(cells.firstColumn + cells.width, cells.firstRow + cells.height);
    float lowest = first.y, highest = first.y;
    for (int row = cells.firstRow; row <= cells.firstRow + cells.height; ++row) {
        for (int column = cells.firstColumn; column <= cells.firstColumn + cells.width; ++column) {
            lowest = std::min(lowest, grid.At(column, row).y);
            highest = std::max(highest, grid.At(column, row).y);
        }
    }
    box[0] = last.x;
    box[1] = first.x;
    box[2] = highest;
    box[3] = lowest;
    box[4] = first.z;
    box[5] = last.z;
}
