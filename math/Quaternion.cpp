#include "math/Quaternion.h"

#include "math/Matrix.h"
#include "math/Scalar.h"

#include <cmath>

namespace {

// Below this angle (about 0.08 degrees) sin(theta) is too small to divide by
// in float, and straight interpolation is already within float precision.
constexpr float kSlerpLinearThreshold = 1.0f - 1e-6f;

Quaternion Scaled(const Quaternion& q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }

Quaternion Sum(const Quaternion& a, const Quaternion& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }

}  // namespace

Quaternion QuaternionIdentity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

Quaternion QuaternionMultiply(const Quaternion& q1, const Quaternion& q2)
{
    // Hamilton product q2 * q1: w = w2 w1 - v2.v1, v = w2 v1 + w1 v2 + v2 x v1.
    Quaternion out;
    out.x = q2.w * q1.x + q1.w * q2.x + q2.y * q1.z - q2.z * q1.y;
    out.y = q2.w * q1.y + q1.w * q2.y + q2.z * q1.x - q2.x * q1.z;
    out.z = q2.w * q1.z + q1.w * q2.z + q2.x * q1.y - q2.y * q1.x;
    out.w = q2.w * q1.w - q2.x * q1.x - q2.y * q1.y - q2.z * q1.z;
    return out;
}

Quaternion QuaternionConjugate(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

float QuaternionDot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float QuaternionLength(const Quaternion& q) { return std::sqrt(QuaternionDot(q, q)); }

Quaternion QuaternionInverse(const Quaternion& q)
{
    const float lengthSq = QuaternionDot(q, q);
    if (lengthSq == 0.0f) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    return Scaled(QuaternionConjugate(q), 1.0f / lengthSq);
}

Quaternion QuaternionNormalize(const Quaternion& q)
{
    const float length = QuaternionLength(q);
    if (length == 0.0f) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    return Scaled(q, 1.0f / length);
}

Quaternion QuaternionRotationAxis(const Vec3& axis, float angle)
{
    const Vec3 unitAxis = Vec3Normalize(axis);
    if (unitAxis == Vec3{}) {
        return QuaternionIdentity();
    }
    const float halfSin = std::sin(angle * 0.5f);
    return {unitAxis.x * halfSin, unitAxis.y * halfSin, unitAxis.z * halfSin, std::cos(angle * 0.5f)};
}

Quaternion QuaternionRotationMatrix(const Matrix& m)
{
    // Work from whichever of w, x, y, z is largest so the square root never
    // approaches zero; the trace alone fails near 180 degree turns.
    // For a rotation matrix built from q: m01 + m10 = 4xy, m01 - m10 = 4zw,
    // m02 + m20 = 4xz, m20 - m02 = 4yw, m12 + m21 = 4yz, m12 - m21 = 4xw.
    const float trace = m(0, 0) + m(1, 1) + m(2, 2);
    Quaternion q;
    if (trace > 0.0f) {
        const float fourW = 2.0f * std::sqrt(1.0f + trace);
        q.w = 0.25f * fourW;
        q.x = (m(1, 2) - m(2, 1)) / fourW;
        q.y = (m(2, 0) - m(0, 2)) / fourW;
        q.z = (m(0, 1) - m(1, 0)) / fourW;
    } else if (m(0, 0) >= m(1, 1) && m(0, 0) >= m(2, 2)) {
        const float fourX = 2.0f * std::sqrt(1.0f + m(0, 0) - m(1, 1) - m(2, 2));
        q.x = 0.25f * fourX;
        q.y = (m(0, 1) + m(1, 0)) / fourX;
        q.z = (m(0, 2) + m(2, 0)) / fourX;
        q.w = (m(1, 2) - m(2, 1)) / fourX;
    } else if (m(1, 1) >= m(2, 2)) {
        const float fourY = 2.0f * std::sqrt(1.0f + m(1, 1) - m(0, 0) - m(2, 2));
        q.y = 0.25f * fourY;
        q.x = (m(0, 1) + m(1, 0)) / fourY;
        q.z = (m(1, 2) + m(2, 1)) / fourY;
        q.w = (m(2, 0) - m(0, 2)) / fourY;
    } else {
        const float fourZ = 2.0f * std::sqrt(1.0f + m(2, 2) - m(0, 0) - m(1, 1));
        q.z = 0.25f * fourZ;
        q.x = (m(0, 2) + m(2, 0)) / fourZ;
        q.y = (m(1, 2) + m(2, 1)) / fourZ;
        q.w = (m(0, 1) - m(1, 0)) / fourZ;
    }
    return q;
}

Quaternion QuaternionRotationYawPitchRoll(float yaw, float pitch, float roll)
{
    const Quaternion rollAboutZ = QuaternionRotationAxis({0.0f, 0.0f, 1.0f}, roll);
    const Quaternion pitchAboutX = QuaternionRotationAxis({1.0f, 0.0f, 0.0f}, pitch);
    const Quaternion yawAboutY = QuaternionRotationAxis({0.0f, 1.0f, 0.0f}, yaw);
    return QuaternionMultiply(QuaternionMultiply(rollAboutZ, pitchAboutX), yawAboutY);
}

Quaternion QuaternionSlerp(const Quaternion& q1, const Quaternion& q2, float t)
{
    // q and -q are the same rotation; flipping q2 onto q1's hemisphere makes
    // the blend take the short way round.
    float cosTheta = QuaternionDot(q1, q2);
    const Quaternion target = cosTheta < 0.0f ? Scaled(q2, -1.0f) : q2;
    cosTheta = std::fabs(cosTheta);

    float fromWeight = 1.0f - t;
    float toWeight = t;
    if (cosTheta < kSlerpLinearThreshold) {
        const float theta = std::acos(cosTheta);
        const float sinTheta = std::sin(theta);
        fromWeight = std::sin((1.0f - t) * theta) / sinTheta;
        toWeight = std::sin(t * theta) / sinTheta;
    }
    return Sum(Scaled(q1, fromWeight), Scaled(target, toWeight));
}

void QuaternionToAxisAngle(const Quaternion& q, Vec3& axis, float& angle)
{
    const Quaternion unit = QuaternionNormalize(q);
    const Vec3 vectorPart = Vec3Normalize({unit.x, unit.y, unit.z});
    if (vectorPart == Vec3{}) {
        axis = {1.0f, 0.0f, 0.0f};
        angle = 0.0f;
        return;
    }
    axis = vectorPart;
    angle = 2.0f * std::acos(Clamp(unit.w, -1.0f, 1.0f));
}
