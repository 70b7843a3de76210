/*
 * Picks the terrain cell under the pointer. PointerRay unprojects the pointer through the inverse
 * view-projection into a world-space ray. PickTerraCell moves every grid vertex into world space
 * once, tests each cell's triangles with RayTriangle, and keeps the closest hit inside the
 * distance limit.
 */
#include "nodes/terrain/TerraPicking.h"

#include <cmath>

#include "app/CVideoDevice.h"
#include "math/Matrix.h"
#include "nodes/terrain/TNode_Terra.h"

namespace {

// Distance along the ray to the triangle (a, b, c), or a negative number when it misses.
float RayTriangle(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b, const Vec3& c)
{
    // Solves origin + t·direction = a + u·e1 + v·e2 for t, u and v; a determinant near zero means
    // the ray runs parallel to the triangle's plane.
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = Vec3Cross(direction, e2);
    const float det = Vec3Dot(e1, p);
    if (std::fabs(det) < 1e-9f) {
        return -1.0f;
    }
    const float inverse = 1.0f / det;
    const Vec3 s = origin - a;
    const float u = Vec3Dot(s, p) * inverse;
    if (u < 0.0f || u > 1.0f) {
        return -1.0f;
    }
    const Vec3 q = Vec3Cross(s, e1);
    const float v = Vec3Dot(direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f) {
        return -1.0f;
    }
    // t is negative when the triangle lies behind the origin, and the caller drops such hits.
    return Vec3Dot(e2, q) * inverse;
}

}  // namespace

bool PointerRay(float pointerX, float pointerY, Vec3& origin, Vec3& direction)
{
    Matrix inverse;
    if (!MatrixInverse(g_VideoDevice.GetView() * g_VideoDevice.GetProjection(), inverse)) {
        return false;
    }
    // Maps 0..1 to -1..1 with y flipped, so pointer (0.25, 0.25) gives (-0.5, 0.5).
    const float x = pointerX * 2.0f - 1.0f, y = 1.0f - pointerY * 2.0f;
    origin = Vec3TransformCoord(Vec3{x, y, 0.0f}, inverse);
    const Vec3 far = Vec3TransformCoord(Vec3{x, y, 1.0f}, inverse);
    const Vec3 along = far - origin;
    // Also false when the length is NaN, since every comparison with NaN fails.
    if (!(Vec3LengthSq(along) > 0.0f)) {
        return false;
    }
    direction = Vec3Normalize(along);
    return true;
}

TTerraPick PickTerraCell(const TNode_Terra& terrain, float pointerX, float pointerY, float maxDistance)
{
    TTerraPick pick;
    Vec3 origin, direction;
    if (!PointerRay(pointerX, pointerY, origin, direction)) {
        return pick;
    }
    const TTerrainGrid& grid = terrain.grid;
    // Cells share vertices, so each vertex is transformed once here rather than once for each
    // triangle that uses it.
    std::vector<Vec3> world(grid.vertices.size());
    for (size_t i = 0; i < world.size(); ++i) {
        const TTerraVertex& v = grid.vertices[i];
        world[i] = Vec3TransformCoord(Vec3{v.x, v.y, v.z}, terrain.world);
    }
    // Starting at maxDistance rejects farther hits, and the strict < keeps the first cell found
    // when two hits tie.
    float nearest = maxDistance;
    for (int l = 0; l < grid.CellsZ(); ++l) {
        for (int m = 0; m < grid.CellsX(); ++m) {
            for (const TTerraTriangle& t : grid.CellTriangles(m, l)) {
                const float distance = RayTriangle(origin, direction, world[size_t(t.vertex[0])],
                                                   world[size_t(t.vertex[1])], world[size_t(t.vertex[2])]);
                if (distance >= 0.0f && distance < nearest) {
                    nearest = distance;
                    pick = {true, m, l, distance};
                }
            }
        }
    }
    return pick;
}
