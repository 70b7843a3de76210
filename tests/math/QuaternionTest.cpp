#include "math/Quaternion.h"

#include "MathExpect.h"
#include "math/Matrix.h"
#include "math/Scalar.h"

#include <cmath>

namespace {

const float kHalfPi = 0.5f * kPi;
const float kRootHalf = std::sqrt(0.5f);

Quaternion Negated(const Quaternion& q) { return {-q.x, -q.y, -q.z, -q.w}; }

}  // namespace

TEST(QuaternionBasics, DefaultIsIdentity)
{
    EXPECT_EQ(Quaternion{}, (Quaternion{0, 0, 0, 1}));
    EXPECT_EQ(QuaternionIdentity(), (Quaternion{0, 0, 0, 1}));
}

TEST(QuaternionBasics, DotLengthNormalize)
{
    EXPECT_FLOAT_EQ(QuaternionDot({1, 2, 3, 4}, {5, 6, 7, 8}), 70.0f);
    EXPECT_FLOAT_EQ(QuaternionLength({1, 2, 2, 4}), 5.0f);
    EXPECT_TRUE(Near(QuaternionNormalize({0, 0, 3, 4}), {0, 0, 0.6f, 0.8f}));
    EXPECT_EQ(QuaternionNormalize({0, 0, 0, 0}), (Quaternion{0, 0, 0, 0}));
}

TEST(QuaternionBasics, ConjugateAndInverse)
{
    EXPECT_EQ(QuaternionConjugate({1, 2, 3, 4}), (Quaternion{-1, -2, -3, 4}));
    // Squared length 30.
    EXPECT_TRUE(Near(QuaternionInverse({1, 2, 3, 4}), {-1.0f / 30, -2.0f / 30, -3.0f / 30, 4.0f / 30}));
    EXPECT_TRUE(Near(QuaternionInverse({0, 0, 0, 2}), {0, 0, 0, 0.5f}));
    EXPECT_TRUE(Near(QuaternionMultiply({1, 2, 3, 4}, QuaternionInverse({1, 2, 3, 4})), QuaternionIdentity()));
    EXPECT_TRUE(Near(QuaternionMultiply(QuaternionInverse({1, 2, 3, 4}), {1, 2, 3, 4}), QuaternionIdentity()));
    EXPECT_EQ(QuaternionInverse({0, 0, 0, 0}), (Quaternion{0, 0, 0, 0}));
}

TEST(QuaternionAxisAngle, RotationAxisComponents)
{
    struct Case {
        const char* name;
        Vec3 axis;
        float angle;
        Quaternion expected;
    };
    // (axis * sin(angle/2), cos(angle/2)) with the axis normalised.
    const Case cases[] = {
        {"quarter turn about z", {0, 0, 1}, kHalfPi, {0, 0, kRootHalf, kRootHalf}},
        {"unnormalised axis", {0, 0, 5}, kHalfPi, {0, 0, kRootHalf, kRootHalf}},
        {"half turn about x", {1, 0, 0}, kPi, {1, 0, 0, 0}},
        {"no angle", {1, 2, 3}, 0, {0, 0, 0, 1}},
        {"zero axis", {0, 0, 0}, 1, {0, 0, 0, 1}},
        // Axis (0, 0.6, 0.8); sin(pi/6) = 0.5, cos(pi/6) = sqrt(3)/2.
        {"third of a half turn", {0, 3, 4}, kPi / 3, {0, 0.3f, 0.4f, std::sqrt(3.0f) / 2}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(QuaternionRotationAxis(c.axis, c.angle), c.expected)) << c.name;
    }
}

TEST(QuaternionAxisAngle, ToAxisAngleRecoversTheRotation)
{
    Vec3 axis;
    float angle = 0.0f;
    QuaternionToAxisAngle(QuaternionRotationAxis({0, 3, 4}, 1.2f), axis, angle);
    EXPECT_TRUE(Near(axis, {0, 0.6f, 0.8f}));
    EXPECT_NEAR(angle, 1.2f, kMathTolerance);

    // Not unit length: same rotation as its normalised form.
    QuaternionToAxisAngle({0, 0, 2, 0}, axis, angle);
    EXPECT_TRUE(Near(axis, {0, 0, 1}));
    EXPECT_NEAR(angle, kPi, kMathTolerance);

    QuaternionToAxisAngle(QuaternionIdentity(), axis, angle);
    EXPECT_FLOAT_EQ(angle, 0.0f);
    EXPECT_FLOAT_EQ(Vec3Length(axis), 1.0f);
}

TEST(QuaternionMultiply, FirstArgumentRotatesFirst)
{
    // q1 = quarter turn about x = (r, 0, 0, r), q2 = quarter turn about y = (0, r, 0, r),
    // r = sqrt(1/2). Hamilton q2 q1: w = r*r - 0 = 1/2;
    // v = r (r,0,0) + r (0,r,0) + (0,r,0) x (r,0,0) = (1/2, 1/2, 0) + (0, 0, -1/2).
    const Quaternion aboutX = QuaternionRotationAxis({1, 0, 0}, kHalfPi);
    const Quaternion aboutY = QuaternionRotationAxis({0, 1, 0}, kHalfPi);
    const Quaternion xThenY = QuaternionMultiply(aboutX, aboutY);
    EXPECT_TRUE(Near(xThenY, {0.5f, 0.5f, -0.5f, 0.5f}));

    // x turn takes y to z, y turn takes z to x.
    EXPECT_TRUE(Near(Vec3TransformCoord({0, 1, 0}, MatrixRotationQuaternion(xThenY)), {1, 0, 0}));
}

TEST(QuaternionMultiply, AgreesWithMatrixProductOrder)
{
    struct Case {
        Vec3 axis1;
        float angle1;
        Vec3 axis2;
        float angle2;
    };
    const Case cases[] = {
        {{1, 0, 0}, 0.7f, {0, 1, 0}, 1.9f},
        {{1, 2, 3}, -1.1f, {-2, 0.5f, 1}, 2.5f},
        {{0, 0, 1}, kPi, {1, 1, 0}, 0.3f},
    };
    for (const Case& c : cases) {
        const Quaternion q1 = QuaternionRotationAxis(c.axis1, c.angle1);
        const Quaternion q2 = QuaternionRotationAxis(c.axis2, c.angle2);
        EXPECT_TRUE(Near(MatrixRotationQuaternion(QuaternionMultiply(q1, q2)),
                         MatrixRotationAxis(c.axis1, c.angle1) * MatrixRotationAxis(c.axis2, c.angle2)))
            << "angles " << c.angle1 << ", " << c.angle2;
    }
}

TEST(QuaternionFromMatrix, RecoversRotationForEveryTraceBranch)
{
    struct Case {
        const char* name;
        Vec3 axis;
        float angle;
    };
    // Small turns have a positive trace; half turns make x, y or z the largest component.
    const Case cases[] = {
        {"small turn", {1, 2, 3}, 0.2f},
        {"half turn about x", {1, 0, 0}, kPi},
        {"half turn about y", {0, 1, 0}, kPi},
        {"half turn about z", {0, 0, 1}, kPi},
        {"nearly half turn, mostly x", {1, 0.3f, -0.2f}, 3.0f},
        {"nearly half turn, mostly y", {0.2f, 1, -0.3f}, 3.0f},
        {"nearly half turn, mostly z", {0.3f, -0.2f, -1}, 3.1f},
        {"negative angle", {-1, 0.5f, 0.5f}, -2.0f},
    };
    for (const Case& c : cases) {
        const Quaternion expected = QuaternionRotationAxis(c.axis, c.angle);
        EXPECT_TRUE(SameRotation(QuaternionRotationMatrix(MatrixRotationAxis(c.axis, c.angle)), expected)) << c.name;
    }
    // Translation does not disturb the rotation.
    EXPECT_TRUE(SameRotation(QuaternionRotationMatrix(MatrixRotationZ(kHalfPi) * MatrixTranslation(4, 5, 6)),
                             {0, 0, kRootHalf, kRootHalf}));
}

TEST(QuaternionYawPitchRoll, MatchesMatrixOrder)
{
    EXPECT_TRUE(Near(QuaternionRotationYawPitchRoll(0.9f, 0, 0), QuaternionRotationAxis({0, 1, 0}, 0.9f)));
    EXPECT_TRUE(Near(QuaternionRotationYawPitchRoll(0, 0.9f, 0), QuaternionRotationAxis({1, 0, 0}, 0.9f)));
    EXPECT_TRUE(Near(QuaternionRotationYawPitchRoll(0, 0, 0.9f), QuaternionRotationAxis({0, 0, 1}, 0.9f)));
    // Roll x to y, pitch y to z, yaw z to x: x comes back to x, z ends on -y.
    const Matrix all = MatrixRotationQuaternion(QuaternionRotationYawPitchRoll(kHalfPi, kHalfPi, kHalfPi));
    EXPECT_TRUE(Near(Vec3TransformCoord({1, 0, 0}, all), {1, 0, 0}));
    EXPECT_TRUE(Near(Vec3TransformCoord({0, 0, 1}, all), {0, -1, 0}));
    EXPECT_TRUE(Near(MatrixRotationQuaternion(QuaternionRotationYawPitchRoll(0.4f, -1.2f, 2.0f)),
                     MatrixRotationYawPitchRoll(0.4f, -1.2f, 2.0f)));
}

TEST(QuaternionSlerp, InterpolatesAlongTheArc)
{
    const Quaternion start = QuaternionIdentity();
    const Quaternion quarterY = QuaternionRotationAxis({0, 1, 0}, kHalfPi);
    struct Case {
        float t;
        float expectedAngle;
    };
    // Constant angular speed: t of a quarter turn is t * pi/2 about y.
    const Case cases[] = {{0.0f, 0.0f}, {0.5f, kPi / 4}, {0.25f, kPi / 8}, {1.0f, kHalfPi}};
    for (const Case& c : cases) {
        // 45 degrees about y: (0, sin(22.5), 0, cos(22.5)) and so on.
        const Quaternion expected = {0, std::sin(c.expectedAngle / 2), 0, std::cos(c.expectedAngle / 2)};
        EXPECT_TRUE(Near(QuaternionSlerp(start, quarterY, c.t), expected)) << "t " << c.t;
    }
}

TEST(QuaternionSlerp, TakesTheShortestPath)
{
    const Quaternion start = QuaternionIdentity();
    const Quaternion quarterY = QuaternionRotationAxis({0, 1, 0}, kHalfPi);
    const Quaternion eighthY = QuaternionRotationAxis({0, 1, 0}, kPi / 4);

    // -quarterY is the same rotation written as a 270 degree turn the other
    // way; without the flip the midpoint would be a 135 degree turn about -y.
    EXPECT_TRUE(Near(QuaternionSlerp(start, Negated(quarterY), 0.5f), eighthY));

    // q and -q are the same rotation, so every blend between them is that rotation.
    const Quaternion q = QuaternionRotationAxis({1, 2, 3}, 1.0f);
    EXPECT_TRUE(SameRotation(QuaternionSlerp(q, Negated(q), 0.3f), q));
}

TEST(QuaternionSlerp, NearlyEqualInputsStayFinite)
{
    const Quaternion a = QuaternionRotationAxis({0, 1, 0}, 0.5f);
    const Quaternion b = QuaternionRotationAxis({0, 1, 0}, 0.5f + 1e-4f);
    const Quaternion mid = QuaternionSlerp(a, b, 0.5f);
    EXPECT_TRUE(Near(mid, QuaternionRotationAxis({0, 1, 0}, 0.5f + 0.5e-4f)));
    EXPECT_TRUE(Near(QuaternionSlerp(a, a, 0.7f), a));
}
