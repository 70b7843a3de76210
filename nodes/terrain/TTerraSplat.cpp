#include "nodes/terrain/TTerraSplat.h"

#include <algorithm>
#include <cstring>

#include "nodes/terrain/TTerrainGrid.h"

namespace {

constexpr uint8_t kOpaque = 255;
constexpr uint8_t kClear = 0;

class SplatBuilder {
public:
    SplatBuilder(const TTerrainGrid& grid, int materialCount)
        : grid_(grid), materialCount_(std::max(materialCount, 1)), normals_(grid.VertexNormals())
    {
        splat_.materials.resize(size_t(materialCount_));
        const size_t triangles = size_t(grid.CellsX()) * size_t(grid.CellsZ()) * 2;
        splat_.base.reserve(triangles * 3);
    }

    void AddCell(int m, int l)
    {
        for (const TTerraTriangle& triangle : grid_.CellTriangles(m, l)) {
            Emit(splat_.base, triangle, [](int) { return kOpaque; });
            if (materialCount_ == 1) {
                Emit(splat_.materials[0].solid, triangle, [](int) { return kOpaque; });
            } else {
                AddSplatted(triangle);
            }
        }
    }

    TTerraSplat Take() { return std::move(splat_); }

private:
    int MaterialOf(int vertex) const
    {
        const int material = grid_.vertices[size_t(vertex)].TextIndex;
        return material >= 0 && material < materialCount_ ? material : 1;
    }

    void AddSplatted(const TTerraTriangle& triangle)
    {
        const int pivot = MaterialOf(triangle.vertex[size_t(triangle.pivot)]);
        int materials[3];
        for (int k = 0; k < 3; ++k) {
            materials[k] = MaterialOf(triangle.vertex[size_t(k)]);
        }
        if (materials[0] == pivot && materials[1] == pivot && materials[2] == pivot) {
            Emit(splat_.materials[size_t(pivot)].solid, triangle, [](int) { return kOpaque; });
            return;
        }
        Emit(splat_.materials[size_t(pivot)].blended, triangle,
             [&](int k) { return materials[k] == pivot ? kOpaque : kClear; });
        Emit(splat_.materials[0].solid, triangle, [](int) { return kOpaque; });
        for (int k = 0; k < 3; ++k) {
            if (materials[k] != pivot) {
                Emit(splat_.materials[size_t(materials[k])].blended, triangle,
                     [k](int corner) { return corner == k ? kOpaque : kClear; });
            }
        }
    }

    template <class AlphaOf>
    void Emit(std::vector<StaticVertex>& list, const TTerraTriangle& triangle, AlphaOf alphaOf)
    {
        for (int k = 0; k < 3; ++k) {
            const int vertex = triangle.vertex[size_t(k)];
            list.push_back(grid_.MeshVertex(vertex, normals_[size_t(vertex)], alphaOf(k)));
        }
    }

    const TTerrainGrid& grid_;
    int materialCount_;
    std::vector<Vec3> normals_;
    TTerraSplat splat_;
};

// Creates or grows a buffer for `count` vertices and writes `lists` into it one after the other.
void Write(int& buffer, int& capacity, std::initializer_list<const std::vector<StaticVertex>*> lists)
{
    size_t count = 0;
    for (const auto* list : lists) {
        count += list->size();
    }
    if (count == 0) {
        return;
    }
    if (buffer < 0 || size_t(capacity) < count) {
        g_BufferManager.CreateVertices(buffer, kStaticVertex, int(count));
        capacity = int(count);
    }
    auto* target = static_cast<StaticVertex*>(g_BufferManager.LockVertices(buffer));
    if (!target) {
        return;
    }
    for (const auto* list : lists) {
        std::memcpy(target, list->data(), list->size() * sizeof(StaticVertex));
        target += list->size();
    }
    g_BufferManager.UnlockVertices(buffer);
}

}  // namespace

TTerraSplat BuildTerraSplat(const TTerrainGrid& grid, int materialCount)
{
    SplatBuilder builder(grid, materialCount);
    for (int l = 0; l < grid.CellsZ(); ++l) {
        for (int m = 0; m < grid.CellsX(); ++m) {
            builder.AddCell(m, l);
        }
    }
    return builder.Take();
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
        target.solidTriangles = int(lists.solid.size() / 3);
        target.blendedTriangles = int(lists.blended.size() / 3);
        Write(target.buffer, target.capacity, {&lists.solid, &lists.blended});
    }
    baseTriangles = int(splat.base.size() / 3);
    Write(baseBuffer, baseCapacity, {&splat.base});
}
