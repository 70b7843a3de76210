#pragma once

#include "math/Vector.h"

struct Matrix;

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    bool operator==(const Quaternion&) const = default;
};

Quaternion QuaternionIdentity();
// Rotation q1 followed by q2, matching MatrixMultiply(M(q1), M(q2)).
// In Hamilton notation this is q2 * q1.
Quaternion QuaternionMultiply(const Quaternion& q1, const Quaternion& q2);
Quaternion QuaternionConjugate(const Quaternion& q);
// Conjugate over squared length, so non-unit quaternions invert too.
// The zero quaternion has no inverse and comes back as zero.
Quaternion QuaternionInverse(const Quaternion& q);
float QuaternionDot(const Quaternion& a, const Quaternion& b);
float QuaternionLength(const Quaternion& q);
// The zero quaternion stays zero rather than turning into NaNs.
Quaternion QuaternionNormalize(const Quaternion& q);
// The axis need not be unit length; a zero axis gives the identity.
Quaternion QuaternionRotationAxis(const Vec3& axis, float angle);
// Reads the upper 3x3, which must be a pure rotation (no scale or shear).
Quaternion QuaternionRotationMatrix(const Matrix& m);
// Roll about Z, then pitch about X, then yaw about Y.
Quaternion QuaternionRotationYawPitchRoll(float yaw, float pitch, float roll);
// Spherical interpolation along the shorter arc. t is not clamped.
Quaternion QuaternionSlerp(const Quaternion& q1, const Quaternion& q2, float t);
// Unit axis and angle in [0, 2*pi]. With no rotation the axis is +X and the angle 0.
void QuaternionToAxisAngle(const Quaternion& q, Vec3& axis, float& angle);
