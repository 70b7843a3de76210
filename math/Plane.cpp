/*
 * Implements the plane helpers on planes stored as (a, b, c, d), with (a, b, c) as the normal that
 * NormalOf pulls out. The distance and intersection functions build on dot products with that
 * normal. PlaneTransform treats the plane as a row vector and sends it through the same
 * Vec4Transform used for points.
 */
#include "math/Plane.h"

#include "math/Matrix.h"

#include <cmath>

namespace {

Vec3 NormalOf(const Plane& plane) { return {plane.a, plane.b, plane.c}; }

}  // namespace

Plane PlaneFromPointNormal(const Vec3& point, const Vec3& normal)
{
    // Choosing d as minus the normal's dot with the point makes PlaneDotCoord zero there: normal
    // (0, 1, 0) through (0, 2, 0) gives d = -2, the plane y = 2.
    return {normal.x, normal.y, normal.z, -Vec3Dot(normal, point)};
}

Plane PlaneFromPoints(const Vec3& p1, const Vec3& p2, const Vec3& p3)
{
    // Collinear or repeated points give a zero cross product, which Vec3Normalize keeps at zero,
    // so the result is the zero plane.
    const Vec3 normal = Vec3Normalize(Vec3Cross(p2 - p1, p3 - p1));
    return PlaneFromPointNormal(p1, normal);
}

Plane PlaneNormalize(const Plane& plane)
{
    const float length = Vec3Length(NormalOf(plane));
    if (length == 0.0f) {
        return {};
    }
    // d is scaled with the normal so the same set of points still satisfies the equation.
    const float inverse = 1.0f / length;
    return {plane.a * inverse, plane.b * inverse, plane.c * inverse, plane.d * inverse};
}

float PlaneDotCoord(const Plane& plane, const Vec3& point) { return Vec3Dot(NormalOf(plane), point) + plane.d; }

float PlaneDotNormal(const Plane& plane, const Vec3& direction) { return Vec3Dot(NormalOf(plane), direction); }

float PlaneDot(const Plane& plane, const Vec4& v)
{
    return plane.a * v.x + plane.b * v.y + plane.c * v.z + plane.d * v.w;
}

Plane PlaneTransform(const Plane& plane, const Matrix& inverseTransposeOfPointTransform)
{
    // The plane's coefficients are multiplied as a row vector, just as a point would be.
    const Vec4 row = Vec4Transform({plane.a, plane.b, plane.c, plane.d}, inverseTransposeOfPointTransform);
    return {row.x, row.y, row.z, row.w};
}

bool PlaneIntersectLine(const Plane& plane, const Vec3& p1, const Vec3& p2, Vec3& out)
{
    const Vec3 direction = p2 - p1;
    const float approach = PlaneDotNormal(plane, direction);
    if (approach == 0.0f) {
        return false;
    }
    // t solves dot(n, p1 + t * direction) + d = 0; for y = 2, p1 at y = 0 and p2 at y = 1, t = 2
    // and out lies past p2.
    const float t = -PlaneDotCoord(plane, p1) / approach;
    out = p1 + direction * t;
    return true;
}
