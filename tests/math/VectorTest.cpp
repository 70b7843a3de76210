/*
 * Checks the vector types: zero defaults, component arithmetic and compound assignment, dot and
 * cross products, lengths and normalising, lerp and per-component min and max, and transforms by a
 * matrix. Transforms treat the vector as a row multiplied on the left of the matrix, so row 3 of
 * an affine matrix carries the translation. EXPECT_EQ is used where the results are exact in
 * float, such as integers and halves, and Near where fractions like 0.6 cannot be held exactly.
 */
#include "math/Vector.h"

#include "MathExpect.h"
#include "math/Matrix.h"

TEST(VectorArithmetic, DefaultsToZero)
{
    EXPECT_EQ(Vec2{}, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(Vec3{}, (Vec3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Vec4{}, (Vec4{0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST(VectorArithmetic, Vec3Operators)
{
    const Vec3 a = {1.0f, 2.0f, 3.0f};
    const Vec3 b = {4.0f, -5.0f, 6.0f};
    EXPECT_EQ(a + b, (Vec3{5.0f, -3.0f, 9.0f}));
    EXPECT_EQ(a - b, (Vec3{-3.0f, 7.0f, -3.0f}));
    EXPECT_EQ(-a, (Vec3{-1.0f, -2.0f, -3.0f}));
    EXPECT_EQ(a * 2.0f, (Vec3{2.0f, 4.0f, 6.0f}));
    EXPECT_EQ(2.0f * a, (Vec3{2.0f, 4.0f, 6.0f}));
    EXPECT_EQ(b / 2.0f, (Vec3{2.0f, -2.5f, 3.0f}));

    Vec3 c = a;
    c += b;
    EXPECT_EQ(c, (Vec3{5.0f, -3.0f, 9.0f}));
    c -= a;
    EXPECT_EQ(c, b);
    // After the subtraction c equals b, so multiplying by -1 must give exactly -b.
    c *= -1.0f;
    EXPECT_EQ(c, -b);
}

TEST(VectorArithmetic, Vec2AndVec4Operators)
{
    EXPECT_EQ((Vec2{1.0f, 2.0f}) + (Vec2{3.0f, 5.0f}), (Vec2{4.0f, 7.0f}));
    EXPECT_EQ((Vec2{1.0f, 2.0f}) - (Vec2{3.0f, 5.0f}), (Vec2{-2.0f, -3.0f}));
    EXPECT_EQ((Vec2{1.0f, -2.0f}) * 3.0f, (Vec2{3.0f, -6.0f}));
    EXPECT_EQ((Vec4{1.0f, 2.0f, 3.0f, 4.0f}) + (Vec4{4.0f, 3.0f, 2.0f, 1.0f}), (Vec4{5.0f, 5.0f, 5.0f, 5.0f}));
    EXPECT_EQ(-(Vec4{1.0f, 0.0f, -3.0f, 4.0f}), (Vec4{-1.0f, 0.0f, 3.0f, -4.0f}));
    EXPECT_EQ((Vec4{2.0f, 4.0f, 6.0f, 8.0f}) / 2.0f, (Vec4{1.0f, 2.0f, 3.0f, 4.0f}));

    Vec4 v = {1.0f, 1.0f, 1.0f, 1.0f};
    // {1,1,1,1} + {1,2,3,4} = {2,3,4,5}, and doubling that gives {4,6,8,10}.
    v += {1.0f, 2.0f, 3.0f, 4.0f};
    v *= 2.0f;
    EXPECT_EQ(v, (Vec4{4.0f, 6.0f, 8.0f, 10.0f}));
}

TEST(VectorArithmetic, EqualityIsExactPerComponent)
{
    // 3.0001f is a different float from 3.0f, so even this small gap must make the vectors
    // unequal; equality applies no tolerance.
    EXPECT_NE((Vec3{1.0f, 2.0f, 3.0f}), (Vec3{1.0f, 2.0f, 3.0001f}));
    EXPECT_NE((Vec3{1.0f, 2.0f, 3.0f}), (Vec3{1.0f, 2.5f, 3.0f}));
    EXPECT_NE((Vec2{1.0f, 2.0f}), (Vec2{2.0f, 1.0f}));
    // The default Vec4 is all zero, so w = 1 alone must make these differ.
    EXPECT_NE((Vec4{0.0f, 0.0f, 0.0f, 1.0f}), (Vec4{}));
}

TEST(VectorProducts, DotAndCross)
{
    EXPECT_FLOAT_EQ(Vec3Dot({1.0f, 2.0f, 3.0f}, {4.0f, -5.0f, 6.0f}), 4.0f - 10.0f + 18.0f);
    EXPECT_FLOAT_EQ(Vec4Dot({1.0f, 2.0f, 3.0f, 4.0f}, {5.0f, 6.0f, 7.0f, 8.0f}), 5.0f + 12.0f + 21.0f + 32.0f);

    struct Case {
        Vec3 a, b, expected;
    };
    const Case cases[] = {
        // Same formula in either handedness: x cross y = z.
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4)
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
        {{1, 2, 3}, {2, 4, 6}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vec3Cross(c.a, c.b), c.expected);
    }
}

TEST(VectorLength, LengthsOfKnownTriples)
{
    EXPECT_FLOAT_EQ(Vec3Length({3.0f, 4.0f, 12.0f}), 13.0f);
    EXPECT_FLOAT_EQ(Vec3LengthSq({3.0f, 4.0f, 12.0f}), 169.0f);
    EXPECT_FLOAT_EQ(Vec3Length({-2.0f, 0.0f, 0.0f}), 2.0f);
    EXPECT_FLOAT_EQ(Vec2Length({-3.0f, 4.0f}), 5.0f);
}

TEST(VectorLength, NormalizeGivesUnitLengthAndKeepsZero)
{
    EXPECT_TRUE(Near(Vec3Normalize({0.0f, 3.0f, -4.0f}), {0.0f, 0.6f, -0.8f}));
    // The squared length here, 1e-40, is subnormal in float; the result must still be the unit z
    // axis rather than zero.
    EXPECT_TRUE(Near(Vec3Normalize({0.0f, 0.0f, 1e-20f}), {0.0f, 0.0f, 1.0f}));
    // The zero vector has no direction and must come back as zero rather than as the result of
    // dividing by a zero length.
    EXPECT_EQ(Vec3Normalize({}), Vec3{});
    EXPECT_TRUE(Near(Vec2Normalize({-6.0f, 8.0f}), {-0.6f, 0.8f}));
    EXPECT_EQ(Vec2Normalize({}), Vec2{});
}

TEST(VectorInterpolation, LerpMinimizeMaximize)
{
    const Vec3 from = {0.0f, 10.0f, -4.0f};
    const Vec3 to = {4.0f, 6.0f, 4.0f};
    struct Case {
        float t;
        Vec3 expected;
    };
    const Case cases[] = {
        {0.0f, from},
        {1.0f, to},
        {0.25f, {1.0f, 9.0f, -2.0f}},
        {2.0f, {8.0f, 2.0f, 12.0f}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Vec3Lerp(from, to, c.t), c.expected)) << "t " << c.t;
    }

    // Each component is chosen on its own, so the result mixes both inputs: x comes from the
    // second vector, y and z from the first.
    EXPECT_EQ(Vec3Minimize({1.0f, -2.0f, 3.0f}, {0.0f, 5.0f, 3.5f}), (Vec3{0.0f, -2.0f, 3.0f}));
    EXPECT_EQ(Vec3Maximize({1.0f, -2.0f, 3.0f}, {0.0f, 5.0f, 3.5f}), (Vec3{1.0f, 5.0f, 3.5f}));
}

// Every entry distinct so a transposed or misindexed read shows up.
const Matrix kDistinctAffine = MatrixFromRows({
    {1, 2, 3, 0},
    {4, 5, 6, 0},
    {7, 8, 9, 0},
    {10, 20, 30, 1},
});

TEST(VectorTransform, RowVectorTimesMatrix)
{
    const Vec3 v = {1.0f, 2.0f, 3.0f};
    // 1*row0 + 2*row1 + 3*row2 = (1+8+21, 2+10+24, 3+12+27) = (30, 36, 42).
    EXPECT_TRUE(Near(Vec3TransformNormal(v, kDistinctAffine), {30.0f, 36.0f, 42.0f}));
    // Plus row 3 for a point.
    EXPECT_TRUE(Near(Vec3TransformCoord(v, kDistinctAffine), {40.0f, 56.0f, 72.0f}));
    // The homogeneous w is kept: 1*0 + 2*0 + 3*0 + 1*1 = 1, since column 3 of the matrix is
    // (0,0,0,1).
    EXPECT_TRUE(Near(Vec3Transform(v, kDistinctAffine), {40.0f, 56.0f, 72.0f, 1.0f}));
    // With w = 2 the translation row counts twice: (30,36,42) + 2 * (10,20,30) = (50,76,102).
    EXPECT_TRUE(Near(Vec4Transform({1.0f, 2.0f, 3.0f, 2.0f}, kDistinctAffine), {50.0f, 76.0f, 102.0f, 2.0f}));
}

TEST(VectorTransform, CoordDividesByWButTransformDoesNot)
{
    // Scales by 2 and copies z into w, like a projection.
    const Matrix projective = MatrixFromRows({
        {2, 0, 0, 0},
        {0, 2, 0, 0},
        {0, 0, 2, 1},
        {0, 0, 0, 0},
    });
    const Vec3 v = {1.0f, 2.0f, 4.0f};
    // v = (1,2,4) scales to (2,4,8), and column 3 picks up z, giving w = 4.
    EXPECT_TRUE(Near(Vec3Transform(v, projective), {2.0f, 4.0f, 8.0f, 4.0f}));
    // Coord divides (2,4,8) by w = 4, giving (0.5,1,2).
    EXPECT_TRUE(Near(Vec3TransformCoord(v, projective), {0.5f, 1.0f, 2.0f}));
    // The projective column is ignored for directions.
    EXPECT_TRUE(Near(Vec3TransformNormal(v, projective), {2.0f, 4.0f, 8.0f}));
}
