/*
 * Implements the vector functions. Both normalisations return the zero vector for zero length.
 * Every matrix transform goes through Vec4Transform, which multiplies a row vector by the matrix.
 * Vec3Transform sets w = 1, Vec3TransformNormal sets w = 0, and Vec3TransformCoord adds the w
 * divide.
 */
#include "math/Vector.h"

#include "math/Matrix.h"

#include <algorithm>
#include <cmath>

float Vec2Length(const Vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Vec2 Vec2Normalize(const Vec2& v)
{
    const float length = Vec2Length(v);
    // A NaN length also fails the > 0 test, so it too yields the zero vector.
    return length > 0.0f ? v / length : Vec2{};
}

float Vec3Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Vec3Cross(const Vec3& a, const Vec3& b)
{
    // Checked on the axes: (1, 0, 0) crossed with (0, 1, 0) gives (0, 0, 1).
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vec3LengthSq(const Vec3& v) { return Vec3Dot(v, v); }

float Vec3Length(const Vec3& v) { return std::sqrt(Vec3LengthSq(v)); }

Vec3 Vec3Normalize(const Vec3& v)
{
    const float length = Vec3Length(v);
    return length > 0.0f ? v / length : Vec3{};
}

// t is not clamped, so values outside 0 … 1 extrapolate along the line.
Vec3 Vec3Lerp(const Vec3& from, const Vec3& to, float t) { return from + (to - from) * t; }

// Works per component, so the result may match neither input: (1, 5, 0) and (3, 2, 0) give (1, 2,
// 0).
Vec3 Vec3Minimize(const Vec3& a, const Vec3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }

Vec3 Vec3Maximize(const Vec3& a, const Vec3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

float Vec4Dot(const Vec4& a, const Vec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Vec4 Vec4Transform(const Vec4& v, const Matrix& m)
{
    Vec4 out;
    // Each output component is v dotted with one column of m; row 3 is weighted by v.w, so
    // translation only applies when w is nonzero.
    out.x = v.x * m(0, 0) + v.y * m(1, 0) + v.z * m(2, 0) + v.w * m(3, 0);
    out.y = v.x * m(0, 1) + v.y * m(1, 1) + v.z * m(2, 1) + v.w * m(3, 1);
    out.z = v.x * m(0, 2) + v.y * m(1, 2) + v.z * m(2, 2) + v.w * m(3, 2);
    out.w = v.x * m(0, 3) + v.y * m(1, 3) + v.z * m(2, 3) + v.w * m(3, 3);
    return out;
}

Vec4 Vec3Transform(const Vec3& v, const Matrix& m) { return Vec4Transform({v.x, v.y, v.z, 1.0f}, m); }

Vec3 Vec3TransformCoord(const Vec3& v, const Matrix& m)
{
    // No guard for w == 0: a point on the camera plane has no projection, and
    // infinities make that visible instead of hiding it behind a made-up value.
    const Vec4 clip = Vec3Transform(v, m);
    // For an affine matrix, column 3 is (0, 0, 0, 1), w stays 1 and the divide changes nothing.
    return Vec3{clip.x, clip.y, clip.z} / clip.w;
}

Vec3 Vec3TransformNormal(const Vec3& v, const Matrix& m)
{
    // With w = 0 the translation row contributes nothing.
    const Vec4 out = Vec4Transform({v.x, v.y, v.z, 0.0f}, m);
    return {out.x, out.y, out.z};
}
