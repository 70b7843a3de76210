/*
 * Converts between rotation matrices and the rotate dialog's degrees: ShownAngles reads x, y and z
 * from the matrix entries, RotationOfShownAngles builds the inverse product back, and RotatedBy
 * applies the dialog's increments to an existing matrix.
 */
#include "editor/RotationAngles.h"

#include <cmath>

#include "math/Scalar.h"

namespace {

// The shown form of an angle in radians: degrees, a negative one turned once round.
float Shown(float radians)
{
    const float degrees = radians * 57.29578f;
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

}  // namespace

Vec3 ShownAngles(const Matrix& m)
{
    // Rounding can push the entry just past ±1, where asin would give NaN.
    const float y0 = std::asin(Clamp(m(2, 0), -1.0f, 1.0f));
    const float h = std::cos(y0);
    float x = 0.0f;
    float z = 0.0f;
    // Near cos(y) = 0 dividing by h means nothing, so x stays 0 and z alone carries the rest of
    // the rotation.
    if (std::fabs(h) > kGimbalLimit) {
        x = std::atan2(m(2, 1) / h, m(2, 2) / h);
        z = std::atan2(m(1, 0) / h, m(0, 0) / h);
    } else {
        z = std::atan2(-m(0, 1), m(1, 1));
    }
    return {Shown(x), Shown(-y0), Shown(z)};
}

Matrix RotationOfShownAngles(const Vec3& degrees)
{
    return MatrixRotationZ(-degrees.z * kDegreesToRadians) * MatrixRotationY(-degrees.y * kDegreesToRadians) *
           MatrixRotationX(-degrees.x * kDegreesToRadians);
}

Matrix RotatedBy(const Matrix& rotation, float ax, float ay, float az)
{
    return rotation * MatrixRotationX(ax * kDegreesToRadians) * MatrixRotationY(ay * kDegreesToRadians) *
           MatrixRotationZ(az * kDegreesToRadians);
}
