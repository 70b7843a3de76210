/*
 * Appends geometry to one EMD object through a MeshShapes instance. The constructor opens a new
 * face group with the given material, and every shape then adds vertices with AddVertex and faces
 * with Quad or Triangle into that group. Each vertex takes its weights from the skin callback when
 * one is set, otherwise from the single bone. Triangle picks its winding from the vertices' summed
 * normals, so shape code may list corners in either order. Basis gives the perpendicular frame
 * that the round shapes sweep around their axis.
 */
#include "tools/scenic-mkdata/MeshShapes.h"

#include <cmath>

namespace {

// Single-precision pi, used by every angle sweep below.
constexpr float kPi = 3.14159265358979f;

}  // namespace

// Example: for axis (0, 1, 0) the helper is (1, 0, 0), so u = (0, 0, 1) and v = (1, 0, 0). The
// axis must be unit length for v to come out unit.
void Basis(const Vec3& axis, Vec3& u, Vec3& v)
{
    // Any helper not parallel to the axis will do; the choice only rotates the seam.
    Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    // The cross product is only unit length when the helper is perpendicular to the axis, so it is
    // normalised here.
    u = Vec3Normalize(Vec3Cross(helper, axis));
    // No normalising is needed here: axis and u are perpendicular unit vectors.
    v = Vec3Cross(axis, u);
}

MeshShapes::MeshShapes(TEmdFileObject& object, int32_t material) : object_(object)
{
    TEmdFileGroup group;
    group.material = material;
    // One texture channel, matching the single uv each vertex carries.
    group.uvIndices.resize(1);
    object_.groups.push_back(group);
    // Index of the group just appended; every Triangle call writes into it.
    group_ = object_.groups.size() - 1;
}

// Returns the new vertex's index in object_.vertices. Indices are never shared, so a corner used
// by two faces must be passed the same index.
int32_t MeshShapes::AddVertex(const Vec3& position, const Vec3& normal, const Vec2& uv)
{
    TEmdVertex vertex;
    vertex.position = position;
    // Normalised here, so callers may pass scaled or slanted normals, such as Box's half-extent
    // axes or Frustum's side normal.
    vertex.normals.push_back(Vec3Normalize(normal));
    vertex.uvs.push_back({uv});
    // The skin callback wins over the bone. SetBone clears the skin, so whichever setter ran last
    // decides.
    if (skin_) {
        vertex.weights = skin_(position);
    } else if (bone_ >= 0) {
        vertex.weights.push_back({bone_, 1.0f});
    }
    object_.vertices.push_back(vertex);
    return int32_t(object_.vertices.size() - 1);
}

// Appends one triangle to this object's group, oriented to face the way its vertex normals point.
void MeshShapes::Triangle(int32_t a, int32_t b, int32_t c)
{
    const auto& vs = object_.vertices;
    const Vec3& pa = vs[size_t(a)].position;
    const Vec3& pb = vs[size_t(b)].position;
    const Vec3& pc = vs[size_t(c)].position;
    Vec3 facing = Vec3Cross(pb - pa, pc - pa);
    // Skips zero-area triangles, such as the first quad row of a sphere band, where a whole row of
    // vertices sits on the pole.
    if (Vec3LengthSq(facing) < 1e-14f) {
        return;  // degenerate (a pole of a sphere): nothing to draw
    }
    // The sum of the three corner normals stands for the side the triangle should face.
    Vec3 wanted = vs[size_t(a)].normals[0] + vs[size_t(b)].normals[0] + vs[size_t(c)].normals[0];
    // Front faces are clockwise seen from outside in the engine's left-handed space, which is
    // where cross(b - a, c - a) points at the viewer.
    if (Vec3Dot(facing, wanted) < 0.0f) {
        // Swapping two corners reverses the winding and therefore the facing.
        std::swap(b, c);
    }
    TEmdFileGroup& group = object_.groups[group_];
    // The three index lists grow in step, one entry per corner.
    for (int32_t index : {a, b, c}) {
        group.vertexIndices.push_back(index);
        group.normalIndices.push_back(0);
        group.uvIndices[0].push_back(0);
    }
}

// Splits the quad along the a-c diagonal, so the corners must run around its edge in order. Each
// half gets its own winding check.
void MeshShapes::Quad(int32_t a, int32_t b, int32_t c, int32_t d)
{
    Triangle(a, b, c);
    Triangle(a, c, d);
}

// Each face has its own four vertices (24 in all, 12 triangles), so normals do not smooth across
// edges, and each face maps the whole 0 ... 1 texture.
void MeshShapes::Box(const Vec3& centre, const Vec3& half, const Vec3& u, const Vec3& v, const Vec3& w)
{
    const Vec3 axes[3] = {u * half.x, v * half.y, w * half.z};
    for (int face = 0; face < 6; ++face) {
        // Faces 0 and 1 use axis u, faces 2 and 3 use v, and faces 4 and 5 use w. The sign picks
        // the positive or negative side.
        const int n = face / 2;
        const float sign = face % 2 == 0 ? 1.0f : -1.0f;
        // This is a scaled axis. It serves both as the offset from centre to the face's middle
        // and, once AddVertex normalises it, as the face normal.
        const Vec3 normal = axes[n] * sign;
        const Vec3& s = axes[(n + 1) % 3];
        const Vec3& t = axes[(n + 2) % 3];
        const Vec3 mid = centre + normal;
        int32_t a = AddVertex(mid - s - t, normal, {0, 1});
        int32_t b = AddVertex(mid + s - t, normal, {1, 1});
        int32_t c = AddVertex(mid + s + t, normal, {1, 0});
        int32_t d = AddVertex(mid - s + t, normal, {0, 0});
        Quad(a, b, c, d);
    }
}

// Builds the box with sliced sides. slices must be at least 1, since t divides by it. The two caps
// stay single quads.
void MeshShapes::Column(const Vec3& centre, const Vec3& half, int slices)
{
    const Vec3 up{0, half.y, 0};
    // The four side directions run +X, +Z, -X, -Z. Each side's `along` vector is the next one in
    // the cycle, which gives the side's width.
    const Vec3 around[4] = {{half.x, 0, 0}, {0, 0, half.z}, {-half.x, 0, 0}, {0, 0, -half.z}};
    for (int side = 0; side < 4; ++side) {
        const Vec3& out = around[side];
        const Vec3& along = around[(side + 1) % 4];
        std::vector<int32_t> left, right;
        for (int k = 0; k <= slices; ++k) {
            // Example for slices = 2: t is 0, 0.5 and 1, so the rows lie at centre.y - half.y,
            // centre.y and centre.y + half.y.
            const float t = float(k) / float(slices);
            const Vec3 at = centre + out + up * (2.0f * t - 1.0f);
            // The texture's v runs 1 - t, so the top of the picture lands at the top of the
            // column.
            left.push_back(AddVertex(at - along, out, {0, 1.0f - t}));
            right.push_back(AddVertex(at + along, out, {1, 1.0f - t}));
        }
        for (size_t k = 0; k < size_t(slices); ++k) {
            Quad(left[k], right[k], right[k + 1], left[k + 1]);
        }
    }
    // sign -1 makes the bottom cap and +1 the top cap.
    for (float sign : {-1.0f, 1.0f}) {
        const Vec3 mid = centre + up * sign;
        const Vec3 s = around[0], t = around[1];
        const int32_t a = AddVertex(mid - s - t, up * sign, {0, 1});
        const int32_t b = AddVertex(mid + s - t, up * sign, {1, 1});
        const int32_t c = AddVertex(mid + s + t, up * sign, {1, 0});
        const int32_t d = AddVertex(mid - s + t, up * sign, {0, 0});
        Quad(a, b, c, d);
    }
}

void MeshShapes::Frustum(const Vec3& base, const Vec3& axis, float length, float baseRadius, float topRadius,
                         int segments, bool capBase, bool capTop, bool inward)
{
    Vec3 u, v;
    Basis(axis, u, v);
    const Vec3 top = base + axis * length;
    // Flipping the normals also flips the faces, because Triangle winds by the normals.
    const float flip = inward ? -1.0f : 1.0f;
    std::vector<int32_t> low, high;
    for (int i = 0; i <= segments; ++i) {
        // The i % segments term makes the last column land exactly on angle 0. The seam vertices
        // therefore share positions, while s reaches 1 so the texture does not jump back across
        // the last strip.
        const float angle = 2.0f * kPi * float(i % segments) / float(segments);
        const Vec3 radial = u * std::cos(angle) + v * std::sin(angle);
        // This normal is perpendicular to the slanted side edge. The edge direction is axis *
        // length + radial * (topRadius - baseRadius), and its dot product with this vector is
        // zero. For a cylinder (equal radii) it reduces to radial * length.
        const Vec3 normal = (radial * length + axis * (baseRadius - topRadius)) * flip;
        const float s = float(i) / float(segments);
        low.push_back(AddVertex(base + radial * baseRadius, normal, {s, 1}));
        high.push_back(AddVertex(top + radial * topRadius, normal, {s, 0}));
    }
    for (int i = 0; i < segments; ++i) {
        Quad(low[size_t(i)], low[size_t(i + 1)], high[size_t(i + 1)], high[size_t(i)]);
    }
    for (int end = 0; end < 2; ++end) {
        if ((end == 0 && !capBase) || (end == 1 && !capTop)) {
            continue;
        }
        const Vec3 centre = end == 0 ? base : top;
        const float radius = end == 0 ? baseRadius : topRadius;
        const Vec3 normal = end == 0 ? -axis : axis;
        // A zero radius (a cone's tip) has no cap to close.
        if (radius <= 0.0f) {
            continue;
        }
        int32_t middle = AddVertex(centre, normal, {0.5f, 0.5f});
        std::vector<int32_t> rim;
        for (int i = 0; i < segments; ++i) {
            const float angle = 2.0f * kPi * float(i) / float(segments);
            const float c = std::cos(angle), s = std::sin(angle);
            // Cap texture coordinates map the disc onto the circle inscribed in the 0 ... 1
            // square.
            rim.push_back(AddVertex(centre + (u * c + v * s) * radius, normal, {0.5f + 0.5f * c, 0.5f - 0.5f * s}));
        }
        for (int i = 0; i < segments; ++i) {
            // The cap is a fan from the centre vertex. The modulo closes the ring back to rim[0].
            Triangle(middle, rim[size_t(i)], rim[size_t((i + 1) % segments)]);
        }
    }
}

// Rows run in polar angle from 0 (the +axis pole) to lastAngle. Row 0 is collapsed to a single
// point, so each quad in the first ring loses one degenerate triangle in Triangle. Each row
// repeats its first column as a seam vertex, as in Frustum.
void MeshShapes::SphereBand(const Vec3& centre, const Vec3& axis, float radius, int rings, int segments,
                            float lastAngle)
{
    Vec3 u, v;
    Basis(axis, u, v);
    std::vector<std::vector<int32_t>> grid;
    for (int r = 0; r <= rings; ++r) {
        const float polar = lastAngle * float(r) / float(rings);
        std::vector<int32_t> row;
        for (int i = 0; i <= segments; ++i) {
            const float angle = 2.0f * kPi * float(i % segments) / float(segments);
            // A unit direction, used both as the normal and, scaled by radius, as the position.
            const Vec3 normal = axis * std::cos(polar) + (u * std::cos(angle) + v * std::sin(angle)) * std::sin(polar);
            // The texture's v is polar / pi, so a dome uses only the upper half (0 ... 0.5) of the
            // picture.
            row.push_back(AddVertex(centre + normal * radius, normal, {float(i) / float(segments), polar / kPi}));
        }
        grid.push_back(row);
    }
    for (int r = 0; r < rings; ++r) {
        for (int i = 0; i < segments; ++i) {
            Quad(grid[size_t(r)][size_t(i)], grid[size_t(r)][size_t(i + 1)], grid[size_t(r + 1)][size_t(i + 1)],
                 grid[size_t(r + 1)][size_t(i)]);
        }
    }
}

void MeshShapes::Sphere(const Vec3& centre, float radius, int rings, int segments)
{
    // lastAngle = pi runs from pole to pole, so the last row collapses too.
    SphereBand(centre, {0, 1, 0}, radius, rings, segments, kPi);
}

void MeshShapes::Dome(const Vec3& centre, const Vec3& axis, float radius, int rings, int segments)
{
    // lastAngle = pi / 2 stops at the equator and leaves the rim open.
    SphereBand(centre, axis, radius, rings, segments, 0.5f * kPi);
}

// The outer loop goes around the axis and the inner loop around the tube. Both repeat their first
// vertex as a seam with a texture coordinate of 1, as in Frustum.
void MeshShapes::Torus(const Vec3& centre, const Vec3& axis, float radius, float tube, int segments, int sides)
{
    Vec3 u, v;
    Basis(axis, u, v);
    std::vector<std::vector<int32_t>> grid;
    for (int i = 0; i <= segments; ++i) {
        const float angle = 2.0f * kPi * float(i % segments) / float(segments);
        const Vec3 radial = u * std::cos(angle) + v * std::sin(angle);
        std::vector<int32_t> row;
        for (int k = 0; k <= sides; ++k) {
            const float around = 2.0f * kPi * float(k % sides) / float(sides);
            // The normal points out from the tube's centre circle, mixing the radial and axis
            // directions.
            const Vec3 normal = radial * std::cos(around) + axis * std::sin(around);
            row.push_back(AddVertex(centre + radial * radius + normal * tube, normal,
                                    {float(i) / float(segments), float(k) / float(sides)}));
        }
        grid.push_back(row);
    }
    for (int i = 0; i < segments; ++i) {
        for (int k = 0; k < sides; ++k) {
            Quad(grid[size_t(i)][size_t(k)], grid[size_t(i + 1)][size_t(k)], grid[size_t(i + 1)][size_t(k + 1)],
                 grid[size_t(i)][size_t(k + 1)]);
        }
    }
}

void MeshShapes::Grid(const Vec3& origin, float width, float height, int columns, int rows, const Vec3& normal)
{
    // Corner indices are computed by arithmetic from here, which relies on AddVertex appending
    // consecutively.
    const int32_t first = int32_t(object_.vertices.size());
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            const float s = float(c) / float(columns), t = float(r) / float(rows);
            // Only x and y vary; z stays at origin.z. Faces follow `normal` through Triangle's
            // winding rule.
            AddVertex(origin + Vec3{s * width, t * height, 0}, normal, {s, 1.0f - t});
        }
    }
    // Example: with columns = 2, each row holds 3 vertices, so at(1, 0) is first + 3.
    auto at = [&](int r, int c) { return first + int32_t(r * (columns + 1) + c); };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            Quad(at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c));
        }
    }
}
