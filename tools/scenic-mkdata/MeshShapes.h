#pragma once
// Building blocks for the generated meshes: boxes, frustums, spheres and rings appended to one
// EMD object. Every vertex carries one normal and one texture coordinate, so a face corner
// always picks entry 0 of each; hard edges come from separate vertices per face.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "math/Vector.h"
#include "media/mesh/TEMDWriter.h"

class MeshShapes {
public:
    explicit MeshShapes(TEmdFileObject& object, int32_t material = 0);

    // Skin weights (bone, weight) of a vertex at a position: at most four, summing to 1.
    using Skin = std::function<std::vector<std::pair<int32_t, float>>(const Vec3& position)>;

    // Every vertex added from here on is bound wholly to `bone` (-1: no weights at all).
    void SetBone(int32_t bone)
    {
        bone_ = bone;
        skin_ = nullptr;
    }
    // Every vertex added from here on takes its weights from `skin`, by where it lies.
    void SetSkin(Skin skin) { skin_ = std::move(skin); }

    // A box with the given centre and half extents along the unit axes u, v, w.
    void Box(const Vec3& centre, const Vec3& half, const Vec3& u = {1, 0, 0}, const Vec3& v = {0, 1, 0},
             const Vec3& w = {0, 0, 1});
    // An upright box (half extents `half`) whose four sides are cut into `slices` bands up their
    // height, so that a skin can bend it smoothly.
    void Column(const Vec3& centre, const Vec3& half, int slices);
    // A cone frustum from `base` along the unit `axis`; caps close the ends when asked. `inward`
    // turns the surface to face its axis (an open cone seen from inside, like a speaker's).
    void Frustum(const Vec3& base, const Vec3& axis, float length, float baseRadius, float topRadius, int segments,
                 bool capBase, bool capTop, bool inward = false);
    // A UV sphere around +Y, and its half on the side of the unit `axis` (open at the rim).
    void Sphere(const Vec3& centre, float radius, int rings, int segments);
    void Dome(const Vec3& centre, const Vec3& axis, float radius, int rings, int segments);
    // A ring (torus) around the unit `axis`.
    void Torus(const Vec3& centre, const Vec3& axis, float radius, float tube, int segments, int sides);

    // A flat grid in the XY plane, `columns` x `rows` cells from `origin`, facing `normal`
    // (-Z or +Z). Its vertices run row by row from the bottom.
    void Grid(const Vec3& origin, float width, float height, int columns, int rows, const Vec3& normal);

    int32_t AddVertex(const Vec3& position, const Vec3& normal, const Vec2& uv);
    // The winding is chosen from the vertices' normals, so that every triangle faces outwards.
    void Triangle(int32_t a, int32_t b, int32_t c);
    void Quad(int32_t a, int32_t b, int32_t c, int32_t d);

private:
    void SphereBand(const Vec3& centre, const Vec3& axis, float radius, int rings, int segments, float lastAngle);

    TEmdFileObject& object_;
    size_t group_;
    int32_t bone_ = -1;
    Skin skin_;
};

// Two unit vectors perpendicular to the unit `axis` and to each other.
void Basis(const Vec3& axis, Vec3& u, Vec3& v);
