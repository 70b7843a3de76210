#include "math/Plane.h"

#include "MathExpect.h"
#include "math/Matrix.h"
#include "math/Scalar.h"

#include <cmath>

TEST(PlaneConstruction, FromPointsFollowsWinding)
{
    struct Case {
        const char* name;
        Vec3 p1, p2, p3;
        Plane expected;
    };
    const float third = 1.0f / std::sqrt(3.0f);
    const Case cases[] = {
        // cross((1,0,0), (0,1,0)) = (0,0,1).
        {"xy triangle", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1, 0}},
        // Clockwise as seen from z = -5 looking along +z: faces the viewer.
        {"reversed winding", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1, 0}},
        // d = -dot((0,0,1), (0,0,2)).
        {"lifted to z = 2", {0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {0, 0, 1, -2}},
        // cross((-2,2,0), (-2,0,2)) = (4,4,4), normalised to (1,1,1)/sqrt(3);
        // d = -dot(n, (2,0,0)) = -2/sqrt(3).
        {"tilted", {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {third, third, third, -2 * third}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(PlaneFromPoints(c.p1, c.p2, c.p3), c.expected)) << c.name;
    }
}

TEST(PlaneConstruction, FromPointNormalAndNormalize)
{
    EXPECT_TRUE(Near(PlaneFromPointNormal({1, 2, 3}, {0, 1, 0}), {0, 1, 0, -2}));
    // The normal is kept as given.
    EXPECT_TRUE(Near(PlaneFromPointNormal({1, 2, 3}, {0, 2, 0}), {0, 2, 0, -4}));
    EXPECT_TRUE(Near(PlaneNormalize({0, 3, 4, 10}), {0, 0.6f, 0.8f, 2}));
    EXPECT_EQ(PlaneNormalize({0, 0, 0, 1}), Plane{});
}

TEST(PlaneDot, CoordNormalAndVec4)
{
    const Plane yIsTwo = {0, 1, 0, -2};
    EXPECT_FLOAT_EQ(PlaneDotCoord(yIsTwo, {5, 7, 9}), 5.0f);
    EXPECT_FLOAT_EQ(PlaneDotCoord(yIsTwo, {5, -1, 9}), -3.0f);
    EXPECT_FLOAT_EQ(PlaneDotNormal(yIsTwo, {5, 7, 9}), 7.0f);
    EXPECT_FLOAT_EQ(PlaneDot(yIsTwo, {5, 7, 9, 0}), 7.0f);
    EXPECT_FLOAT_EQ(PlaneDot(yIsTwo, {5, 7, 9, 2}), 3.0f);
}

TEST(PlaneTransform, UsesInverseTransposeAsRowVector)
{
    // Moving y = 2 up by 3 gives y = 5. inverse(T(0,3,0)) = T(0,-3,0); its
    // transpose has -3 at m[1][3], so d' = b * -3 + d * 1 = -5.
    Matrix inverse;
    ASSERT_TRUE(MatrixInverse(MatrixTranslation(0, 3, 0), inverse));
    EXPECT_TRUE(Near(PlaneTransform({0, 1, 0, -2}, MatrixTranspose(inverse)), {0, 1, 0, -5}));

    // For a rotation the inverse transpose is the rotation itself; a quarter
    // turn about z takes x to y, so x = 1 becomes y = 1.
    EXPECT_TRUE(Near(PlaneTransform({1, 0, 0, -1}, MatrixRotationZ(0.5f * kPi)), {0, 1, 0, -1}));

    // Scaling y by 2 moves y = 2 to y = 4: inverse transpose is S(1, 1/2, 1),
    // giving (0, 1/2, 0, -2), which is y = 4.
    ASSERT_TRUE(MatrixInverse(MatrixScaling(1, 2, 1), inverse));
    EXPECT_TRUE(Near(PlaneTransform({0, 1, 0, -2}, MatrixTranspose(inverse)), {0, 0.5f, 0, -2}));
}

TEST(PlaneIntersectLine, FindsPointOnInfiniteLine)
{
    const Plane yIsTwo = {0, 1, 0, -2};
    struct Case {
        const char* name;
        Vec3 p1, p2, expected;
    };
    const Case cases[] = {
        // Halfway along (0,0,0)-(2,4,6).
        {"inside the segment", {0, 0, 0}, {2, 4, 6}, {1, 2, 3}},
        // t = 2 along (0,0,0)-(1,1,1).
        {"beyond the segment", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}},
        {"behind the start", {5, 4, 0}, {5, 3, 0}, {5, 2, 0}},
    };
    for (const Case& c : cases) {
        Vec3 hit;
        ASSERT_TRUE(PlaneIntersectLine(yIsTwo, c.p1, c.p2, hit)) << c.name;
        EXPECT_TRUE(Near(hit, c.expected)) << c.name;
    }

    Vec3 untouched = {9, 9, 9};
    EXPECT_FALSE(PlaneIntersectLine(yIsTwo, {0, 0, 0}, {1, 0, 1}, untouched));
    EXPECT_EQ(untouched, (Vec3{9, 9, 9}));
}
