#pragma once

#include "math/Vector.h"

struct Matrix;

// Points p with a*p.x + b*p.y + c*p.z + d == 0; (a, b, c) is the normal.
struct Plane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    bool operator==(const Plane&) const = default;
};

// Unit normal along cross(p2 - p1, p3 - p1): in this left-handed system a
// triangle wound clockwise as seen by the viewer faces the viewer.
Plane PlaneFromPoints(const Vec3& p1, const Vec3& p2, const Vec3& p3);
// The normal is used as given, not normalised.
Plane PlaneFromPointNormal(const Vec3& point, const Vec3& normal);
// Scales so the normal has unit length; a zero normal gives the zero plane.
Plane PlaneNormalize(const Plane& plane);
// Signed distance (for a unit normal) of a point.
float PlaneDotCoord(const Plane& plane, const Vec3& point);
float PlaneDotNormal(const Plane& plane, const Vec3& direction);
float PlaneDot(const Plane& plane, const Vec4& v);
// Planes transform by the inverse transpose of the point transform; the
// caller passes that matrix, so one inversion can serve many planes.
Plane PlaneTransform(const Plane& plane, const Matrix& inverseTransposeOfPointTransform);
// Intersection with the infinite line through p1 and p2, not just the segment.
// False, leaving out unchanged, when the line is parallel to the plane.
bool PlaneIntersectLine(const Plane& plane, const Vec3& p1, const Vec3& p2, Vec3& out);
