/*
 * Tests the row-major 4x4 Matrix functions against worked values: layout and access, products and
 * their order, determinants, inverses including singular ones, the rotation builders, camera and
 * projection matrices, reflection, decomposition and affine composition. Points are row vectors
 * transformed by Vec3TransformCoord, so in a * b the left matrix applies first, and most expected
 * values rely on that. Table-driven tests loop over local Case arrays and stream each case name,
 * so a failing row names itself. The shared constants sit in an anonymous namespace at the top.
 */
#include "math/Matrix.h"

#include "MathExpect.h"
#include "math/Scalar.h"

#include <cmath>

namespace {

// kPi comes from Scalar.h; a quarter turn is used throughout for rotations and the field of view.
const float kHalfPi = 0.5f * kPi;
// sqrt(1/2) is cos and sin of pi/4, the w and axis component of a quarter-turn quaternion.
const float kRootHalf = std::sqrt(0.5f);

// Rows 1..16, rank 2 (each row is the previous one plus (4, 4, 4, 4)).
const Matrix kOneToSixteen = MatrixFromRows({
    {1, 2, 3, 4},
    {5, 6, 7, 8},
    {9, 10, 11, 12},
    {13, 14, 15, 16},
});

}  // namespace

TEST(MatrixLayout, IdentityAccessAndRowMajorData)
{
    const Matrix identity = Matrix::Identity();
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Exact comparison: identity entries must be exactly 0 or 1, not merely near.
            EXPECT_EQ(identity(row, col), row == col ? 1.0f : 0.0f);
        }
    }

    Matrix m;
    // operator() takes (row, column), so this write must land in m.m[1][2].
    m(1, 2) = 7.0f;
    EXPECT_EQ(m.m[1][2], 7.0f);
    EXPECT_EQ(kOneToSixteen(3, 0), 13.0f);
    // Data() runs row by row, so element i of kOneToSixteen is i + 1.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(kOneToSixteen.Data()[i], float(i + 1));
    }
}

TEST(MatrixProduct, KnownProductAndTranspose)
{
    // Row 0 of the square: sum over k of (k+1)(4k+j+1) = 90 + 10j; the other
    // rows follow the same pattern.
    const Matrix expected = MatrixFromRows({
        {90, 100, 110, 120},
        {202, 228, 254, 280},
        {314, 356, 398, 440},
        {426, 484, 542, 600},
    });
    // The free function and operator* must give the same product.
    EXPECT_TRUE(Near(MatrixMultiply(kOneToSixteen, kOneToSixteen), expected));
    EXPECT_TRUE(Near(kOneToSixteen * kOneToSixteen, expected));

    const Matrix transposed = MatrixTranspose(kOneToSixteen);
    // Transposing swaps (r, c) with (c, r): (0,3) takes original (3,0) = 13, (3,0) takes (0,3) =
    // 4, and (1,2) takes (2,1) = 10.
    EXPECT_EQ(transposed(0, 3), 13.0f);
    EXPECT_EQ(transposed(3, 0), 4.0f);
    EXPECT_EQ(transposed(1, 2), 10.0f);
    // Transposing only moves values, so doing it twice must match exactly, not just within
    // tolerance.
    EXPECT_EQ(MatrixTranspose(transposed), kOneToSixteen);
}

TEST(MatrixProduct, LeftOperandAppliesFirst)
{
    // Scale by 2 then move by (1, 0, 0): the origin ends at (1, 0, 0).
    // Move first then scale: it ends at (2, 0, 0).
    const Matrix scale = MatrixScaling(2.0f, 2.0f, 2.0f);
    const Matrix move = MatrixTranslation(1.0f, 0.0f, 0.0f);
    // {} is the origin. Scaling leaves it at the origin and the move then takes it to (1,0,0).
    EXPECT_TRUE(Near(Vec3TransformCoord({}, scale * move), {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(Vec3TransformCoord({}, move * scale), {2.0f, 0.0f, 0.0f}));

    // Shears: row 0 of A*B = 1*B.row0 + 2*B.row1 = (7, 2); of B*A = A.row0 = (1, 2).
    const Matrix a = MatrixFromRows({{1, 2, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    const Matrix b = MatrixFromRows({{1, 0, 0, 0}, {3, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    EXPECT_TRUE(Near(a * b, MatrixFromRows({{7, 2, 0, 0}, {3, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}})));
    EXPECT_TRUE(Near(b * a, MatrixFromRows({{1, 2, 0, 0}, {3, 7, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}})));
}

TEST(MatrixDeterminant, KnownValues)
{
    struct Case {
        const char* name;
        Matrix m;
        float expected;
    };
    const Case cases[] = {
        {"identity", Matrix::Identity(), 1.0f},
        {"scaling", MatrixScaling(2.0f, 3.0f, 4.0f), 24.0f},
        {"translation", MatrixTranslation(5.0f, -6.0f, 7.0f), 1.0f},
        {"row swap", MatrixFromRows({{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}), -1.0f},
        {"lower triangular", MatrixFromRows({{2, 0, 0, 0}, {1, 3, 0, 0}, {4, 5, 6, 0}, {7, 8, 9, 10}}), 360.0f},
        // Two 2x2 blocks: (4 - 6) * (40 - 42).
        {"blocks", MatrixFromRows({{1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 5, 6}, {0, 0, 7, 8}}), 4.0f},
        // Tridiagonal (1, 2, 1) of size n has determinant n + 1.
        {"tridiagonal", MatrixFromRows({{2, 1, 0, 0}, {1, 2, 1, 0}, {0, 1, 2, 1}, {0, 0, 1, 2}}), 5.0f},
        // Anti-diagonal (4, 3, 2, 1): reversing 4 rows is two swaps, so +4*3*2*1.
        {"anti-diagonal", MatrixFromRows({{0, 0, 0, 4}, {0, 0, 3, 0}, {0, 2, 0, 0}, {1, 0, 0, 0}}), 24.0f},
        {"rank two", kOneToSixteen, 0.0f},
    };
    // Tolerance 1e-4 covers float rounding on results as large as 360. For the lower-triangular
    // case, 360 is the diagonal product 2*3*6*10.
    for (const Case& c : cases) {
        EXPECT_NEAR(MatrixDeterminant(c.m), c.expected, 1e-4f) << c.name;
    }
}

TEST(MatrixInverse, ProductWithInverseIsIdentity)
{
    struct Case {
        const char* name;
        Matrix m;
    };
    const Case cases[] = {
        {"scale rotate translate", MatrixScaling(2.0f, 0.5f, 3.0f) * MatrixRotationAxis({1.0f, 2.0f, 3.0f}, 0.7f) *
                                       MatrixTranslation(4.0f, -5.0f, 6.0f)},
        {"mirror", MatrixScaling(-1.0f, 1.0f, 1.0f) * MatrixRotationY(1.1f) * MatrixTranslation(0.0f, 3.0f, 0.0f)},
        {"view", MatrixLookAtLH({3.0f, 4.0f, -5.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f})},
        {"perspective", MatrixPerspectiveFovLH(kHalfPi, 4.0f / 3.0f, 1.0f, 100.0f)},
        {"view projection", MatrixLookAtLH({1.0f, 2.0f, -3.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}) *
                                MatrixPerspectiveFovLH(1.0f, 1.5f, 0.5f, 50.0f)},
        {"tridiagonal", MatrixFromRows({{2, 1, 0, 0}, {1, 2, 1, 0}, {0, 1, 2, 1}, {0, 0, 1, 2}})},
        {"tiny scale", MatrixScaling(1e-3f, 1e-3f, 1e-3f)},
        // The long translation row makes the determinant small next to the
        // row lengths, but the matrix is far from singular.
        {"far from the origin", MatrixTranslation(1e5f, -2e5f, 3e5f)},
    };
    for (const Case& c : cases) {
        Matrix inverse;
        // ASSERT ends the whole test on the first case reported singular, since the identity
        // checks would be meaningless without an inverse.
        ASSERT_TRUE(MatrixInverse(c.m, inverse)) << c.name;
        // Both products are checked because a one-sided inverse would pass only one of them.
        EXPECT_TRUE(Near(c.m * inverse, Matrix::Identity(), 1e-4f)) << c.name;
        EXPECT_TRUE(Near(inverse * c.m, Matrix::Identity(), 1e-4f)) << c.name;
    }
}

TEST(MatrixInverse, SimpleInversesAndDeterminantOutput)
{
    Matrix inverse;
    float determinant = 0.0f;
    // The optional third argument receives the determinant: 2 * 4 * 8 * 1 = 64.
    ASSERT_TRUE(MatrixInverse(MatrixScaling(2.0f, 4.0f, 8.0f), inverse, &determinant));
    EXPECT_FLOAT_EQ(determinant, 64.0f);
    EXPECT_TRUE(Near(inverse, MatrixScaling(0.5f, 0.25f, 0.125f)));

    ASSERT_TRUE(MatrixInverse(MatrixTranslation(1.0f, 2.0f, 3.0f), inverse));
    // A translation's inverse moves by the negated offset.
    EXPECT_TRUE(Near(inverse, MatrixTranslation(-1.0f, -2.0f, -3.0f)));

    // The tridiagonal (1, 2, 1) inverse is (min(i,j) * (5 - max(i,j))) / 5 with
    // 1-based indices and alternating signs.
    ASSERT_TRUE(MatrixInverse(MatrixFromRows({{2, 1, 0, 0}, {1, 2, 1, 0}, {0, 1, 2, 1}, {0, 0, 1, 2}}), inverse));
    EXPECT_TRUE(Near(inverse, MatrixFromRows({{0.8f, -0.6f, 0.4f, -0.2f},
                                              {-0.6f, 1.2f, -0.8f, 0.4f},
                                              {0.4f, -0.8f, 1.2f, -0.6f},
                                              {-0.2f, 0.4f, -0.6f, 0.8f}})));
}

TEST(MatrixInverse, SingularMatrixIsReportedAndOutputUntouched)
{
    // The sentinel is distinct from any value a failed inversion could leave, so equality proves
    // the output was not written.
    const Matrix sentinel = MatrixTranslation(9.0f, 9.0f, 9.0f);
    struct Case {
        const char* name;
        Matrix m;
    };
    const Case cases[] = {
        {"rank two", kOneToSixteen},
        {"flattened", MatrixScaling(1.0f, 0.0f, 1.0f)},
        {"row 2 = row 0 + row 1", MatrixFromRows({{1, 2, 3, 0}, {4, 5, 6, 0}, {5, 7, 9, 0}, {1, 1, 1, 1}})},
        {"zero", Matrix{}},
        // Row 3 = row 0 + row 1 exactly, but the products of the 2x2 minors
        // need about 80 bits, so even in double the determinant comes out as a
        // small non-zero residue instead of 0.
        {"large dependent rows", MatrixFromRows({{982451, 104729, 611953, 7919},
                                                 {485818, 524287, 131071, 999331},
                                                 {3, 1, 4, 1},
                                                 {1468269, 629016, 743024, 1007250}})},
    };
    for (const Case& c : cases) {
        // The output is reset for each case so one case's write cannot hide another's.
        Matrix out = sentinel;
        EXPECT_FALSE(MatrixInverse(c.m, out)) << c.name;
        EXPECT_EQ(out, sentinel) << c.name;
    }

    // The determinant starts at 5 so reading 0 afterwards proves it is written even when inversion
    // fails.
    float determinant = 5.0f;
    Matrix out;
    EXPECT_FALSE(MatrixInverse(kOneToSixteen, out, &determinant));
    EXPECT_EQ(determinant, 0.0f);
}

TEST(MatrixTransforms, TranslationAndScaling)
{
    const Matrix move = MatrixTranslation(1.0f, -2.0f, 3.0f);
    // Row-vector convention: the translation sits in row 3, not column 3.
    EXPECT_TRUE(Near(move, MatrixFromRows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, -2, 3, 1}})));
    EXPECT_TRUE(Near(Vec3TransformCoord({1.0f, 1.0f, 1.0f}, move), {2.0f, -1.0f, 4.0f}));
    // A normal transform ignores row 3, so the translation leaves the vector unchanged.
    EXPECT_TRUE(Near(Vec3TransformNormal({1.0f, 1.0f, 1.0f}, move), {1.0f, 1.0f, 1.0f}));

    EXPECT_TRUE(Near(MatrixScaling(2.0f, 3.0f, 4.0f),
                     MatrixFromRows({{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}})));
}

TEST(MatrixRotation, QuarterTurnsMoveBasisVectors)
{
    struct Case {
        const char* name;
        Matrix rotation;
        Vec3 input, expected;
    };
    // Each input picks out one row: RotY row 0 is (cos, 0, -sin), so x goes to -z.
    const Case cases[] = {
        {"Y takes x to -z", MatrixRotationY(kHalfPi), {1, 0, 0}, {0, 0, -1}},
        {"Y takes z to x", MatrixRotationY(kHalfPi), {0, 0, 1}, {1, 0, 0}},
        {"X takes y to z", MatrixRotationX(kHalfPi), {0, 1, 0}, {0, 0, 1}},
        {"X takes z to -y", MatrixRotationX(kHalfPi), {0, 0, 1}, {0, -1, 0}},
        {"Z takes x to y", MatrixRotationZ(kHalfPi), {1, 0, 0}, {0, 1, 0}},
        {"Z takes y to -x", MatrixRotationZ(kHalfPi), {0, 1, 0}, {-1, 0, 0}},
        {"negative Y takes x to z", MatrixRotationY(-kHalfPi), {1, 0, 0}, {0, 0, 1}},
        // Third of a turn about (1, 1, 1) cycles the axes: m00 = (1-c)/3 + c = 0,
        // m01 = (1-c)/3 + s/sqrt(3) = 1/2 + 1/2 = 1.
        {"axis (1,1,1) takes x to y", MatrixRotationAxis({1, 1, 1}, 2.0f * kPi / 3.0f), {1, 0, 0}, {0, 1, 0}},
        {"axis (1,1,1) takes y to z", MatrixRotationAxis({1, 1, 1}, 2.0f * kPi / 3.0f), {0, 1, 0}, {0, 0, 1}},
    };
    // Vec3TransformCoord multiplies the point as a row vector by the matrix, so each input selects
    // the matching matrix row.
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Vec3TransformCoord(c.input, c.rotation), c.expected)) << c.name;
    }
}

TEST(MatrixRotation, ElementLayoutOfAxisRotations)
{
    const float angle = 0.3f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // X rotation puts +s at (1,2) and -s at (2,1); Y and Z follow the same row-vector layout.
    EXPECT_TRUE(
        Near(MatrixRotationX(angle), MatrixFromRows({{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}})));
    EXPECT_TRUE(
        Near(MatrixRotationY(angle), MatrixFromRows({{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}})));
    EXPECT_TRUE(
        Near(MatrixRotationZ(angle), MatrixFromRows({{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}})));
}

TEST(MatrixRotation, AxisRotationAgreesWithCardinalRotations)
{
    const float angle = 0.8f;
    EXPECT_TRUE(Near(MatrixRotationAxis({1, 0, 0}, angle), MatrixRotationX(angle)));
    EXPECT_TRUE(Near(MatrixRotationAxis({0, 1, 0}, angle), MatrixRotationY(angle)));
    EXPECT_TRUE(Near(MatrixRotationAxis({0, 0, 1}, angle), MatrixRotationZ(angle)));
    // The axis is normalised first.
    EXPECT_TRUE(Near(MatrixRotationAxis({0, -3, 0}, angle), MatrixRotationY(-angle)));
    // A zero-length axis cannot be normalised and yields the identity.
    EXPECT_TRUE(Near(MatrixRotationAxis({0, 0, 0}, angle), Matrix::Identity()));
}

TEST(MatrixRotation, YawPitchRollAppliesRollThenPitchThenYaw)
{
    struct Case {
        const char* name;
        float yaw, pitch, roll;
        Vec3 input, expected;
    };
    const Case cases[] = {
        {"yaw alone", kHalfPi, 0, 0, {1, 0, 0}, {0, 0, -1}},
        {"pitch alone", 0, kHalfPi, 0, {0, 1, 0}, {0, 0, 1}},
        {"roll alone", 0, 0, kHalfPi, {1, 0, 0}, {0, 1, 0}},
        // Pitch takes y to z, then yaw takes z to x. Yaw first would leave y on y
        // and then pitch it to z.
        {"pitch then yaw", kHalfPi, kHalfPi, 0, {0, 1, 0}, {1, 0, 0}},
        // Roll takes x to y, then pitch takes y to z. Pitch first would leave x
        // alone and roll would take it to y.
        {"roll then pitch", 0, kHalfPi, kHalfPi, {1, 0, 0}, {0, 0, 1}},
        // Roll x to y, pitch y to z, yaw z to x.
        {"all three", kHalfPi, kHalfPi, kHalfPi, {1, 0, 0}, {1, 0, 0}},
        {"all three on z", kHalfPi, kHalfPi, kHalfPi, {0, 0, 1}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        // From the single-angle rows: yaw turns about Y, pitch about X and roll about Z.
        EXPECT_TRUE(Near(Vec3TransformCoord(c.input, MatrixRotationYawPitchRoll(c.yaw, c.pitch, c.roll)), c.expected))
            << c.name;
    }
}

TEST(MatrixRotation, QuaternionMatrixMatchesAxisAngleMatrix)
{
    struct Case {
        Vec3 axis;
        float angle;
    };
    const Case cases[] = {
        {{1, 0, 0}, 0.5f}, {{0, 1, 0}, -2.0f}, {{0, 0, 1}, kPi}, {{1, 2, 3}, 1.3f}, {{-4, 0.5f, 2}, 3.0f},
    };
    // Includes a half turn (kPi) and non-unit axes, so both builders must normalise the axis the
    // same way.
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(MatrixRotationQuaternion(QuaternionRotationAxis(c.axis, c.angle)),
                         MatrixRotationAxis(c.axis, c.angle)))
            << "angle " << c.angle;
    }
    // A value-initialised Quaternion must give the identity matrix.
    EXPECT_TRUE(Near(MatrixRotationQuaternion(Quaternion{}), Matrix::Identity()));
    // Quarter turn about Z: (0, 0, sqrt(1/2), sqrt(1/2)) gives m01 = 2zw = 1, m10 = -1.
    EXPECT_TRUE(Near(MatrixRotationQuaternion({0, 0, kRootHalf, kRootHalf}),
                     MatrixFromRows({{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}})));
}

TEST(MatrixRotation, YTowardsAimsTheYAxisWithAProperRotation)
{
    // Covers +y itself, its opposite, a non-unit vector, a vector along -z, a vector close to y
    // and a general direction.
    const Vec3 directions[] = {{0, 1, 0}, {0, -1, 0}, {1, 1, 1}, {0, 0, -3}, {0.2f, 0.99f, 0}, {-1, 0.1f, 0.4f}};
    for (const Vec3& direction : directions) {
        const Matrix m = MatrixRotationYTowards(direction);
        // Transforming y as a normal reads row 1 of m, which must be the normalised direction.
        const Vec3 y = Vec3TransformNormal({0, 1, 0}, m);
        const Vec3 expected = Vec3Normalize(direction);
        EXPECT_NEAR(y.x, expected.x, 1e-5f);
        EXPECT_NEAR(y.y, expected.y, 1e-5f);
        EXPECT_NEAR(y.z, expected.z, 1e-5f);
        // Determinant 1 rules out a reflection, which would also aim y correctly but have
        // determinant -1.
        EXPECT_NEAR(MatrixDeterminant(m), 1.0f, 1e-5f) << "a rotation, not a mirror";
        // m * transpose(m) equals the identity in the upper 3x3 only if the rows are orthonormal.
        const Matrix product = m * MatrixTranspose(m);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
            }
        }
    }
    // Exact comparison: the zero direction must give the identity untouched.
    EXPECT_EQ(MatrixRotationYTowards({0, 0, 0}), Matrix::Identity());
}

TEST(MatrixCamera, LookAtFromBehindTheOriginIsATranslation)
{
    const Matrix view = MatrixLookAtLH({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    // The eye 5 units behind the origin looking along +z keeps the world axes, so only row 3
    // changes: the origin ends up 5 units ahead.
    EXPECT_TRUE(Near(view, MatrixFromRows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}})));
}

TEST(MatrixCamera, LookAtAlongPositiveX)
{
    // forward = +x; right = up x forward = (0,1,0) x (1,0,0) = (0,0,-1);
    // camera up = forward x right = (1,0,0) x (0,0,-1) = (0,1,0).
    // The basis goes in the columns; the eye at (2,0,0) gives row 3 = -(eye . axis).
    const Matrix view = MatrixLookAtLH({2.0f, 0.0f, 0.0f}, {7.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f});
    EXPECT_TRUE(Near(view, MatrixFromRows({{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, -2, 1}})));
    // A point ahead and to the camera's right (world -z).
    EXPECT_TRUE(Near(Vec3TransformCoord({5.0f, 1.0f, -1.0f}, view), {1.0f, 1.0f, 3.0f}));
}

TEST(MatrixCamera, PerspectiveFovElements)
{
    // fov pi/2: yScale = cot(pi/4) = 1; xScale = 1 / (4/3) = 0.75;
    // zf/(zf-zn) = 100/99; -zn*zf/(zf-zn) = -100/99.
    const Matrix projection = MatrixPerspectiveFovLH(kHalfPi, 4.0f / 3.0f, 1.0f, 100.0f);
    EXPECT_TRUE(
        Near(projection,
             MatrixFromRows({{0.75f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 100.0f / 99.0f, 1}, {0, 0, -100.0f / 99.0f, 0}})));
}

TEST(MatrixCamera, PerspectiveMapsFrustumToUnitDepthBox)
{
    const Matrix projection = MatrixPerspectiveFovLH(kHalfPi, 4.0f / 3.0f, 1.0f, 100.0f);
    struct Case {
        const char* name;
        Vec3 viewPoint, expected;
    };
    // At depth z the visible half height is z * tan(pi/4) = z, the half width 4z/3.
    const Case cases[] = {
        {"near centre", {0, 0, 1}, {0, 0, 0}},
        {"far centre", {0, 0, 100}, {0, 0, 1}},
        {"near top right", {4.0f / 3.0f, 1, 1}, {1, 1, 0}},
        {"far bottom left", {-400.0f / 3.0f, -100, 100}, {-1, -1, 1}},
        // z' = (100/99)(1 - 1/z): at z = 2 that is 50/99.
        {"between", {0, 0, 2}, {0, 0, 50.0f / 99.0f}},
    };
    for (const Case& c : cases) {
        // Vec3TransformCoord divides by w, so outputs are after the perspective divide. Near depth
        // maps to 0, far depth to 1, and the edges of the view to +-1.
        EXPECT_TRUE(Near(Vec3TransformCoord(c.viewPoint, projection), c.expected)) << c.name;
    }
}

TEST(MatrixCamera, OrthographicProjections)
{
    // 2/w = 0.5, 2/h = 1, 1/(zf-zn) = 0.1, zn/(zn-zf) = -0.1.
    const Matrix ortho = MatrixOrthoLH(4.0f, 2.0f, 1.0f, 11.0f);
    EXPECT_TRUE(Near(ortho, MatrixFromRows({{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.1f, 0}, {0, 0, -0.1f, 1}})));
    // x: 2 * 0.5 = 1, y: 1 * 1 = 1, z: 1 * 0.1 - 0.1 = 0, the near plane.
    EXPECT_TRUE(Near(Vec3TransformCoord({2, 1, 1}, ortho), {1, 1, 0}));
    // z: 11 * 0.1 - 0.1 = 1, the far plane; x and y reach the opposite corner.
    EXPECT_TRUE(Near(Vec3TransformCoord({-2, -1, 11}, ortho), {-1, -1, 1}));

    // Screen-style box with y growing downwards: 2/(r-l) = 1/400, 2/(t-b) = -1/300,
    // (l+r)/(l-r) = -1, (t+b)/(b-t) = 1, zn = 0 so row 3 z is 0.
    const Matrix screen = MatrixOrthoOffCenterLH(0.0f, 800.0f, 600.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(Near(
        screen, MatrixFromRows({{1.0f / 400.0f, 0, 0, 0}, {0, -1.0f / 300.0f, 0, 0}, {0, 0, 1, 0}, {-1, 1, 0, 1}})));
    // The top-left screen corner maps to (-1, 1) because y is flipped.
    EXPECT_TRUE(Near(Vec3TransformCoord({0, 0, 0}, screen), {-1, 1, 0}));
    // 800/400 - 1 = 1, -600/300 + 1 = -1, and depth 1 stays 1.
    EXPECT_TRUE(Near(Vec3TransformCoord({800, 600, 1}, screen), {1, -1, 1}));
}

TEST(MatrixReflect, MirrorsPointsThroughThePlane)
{
    struct Case {
        const char* name;
        Plane plane;
        Vec3 input, expected;
    };
    const Case cases[] = {
        {"y = 0", {0, 1, 0, 0}, {1, 2, 3}, {1, -2, 3}},
        // Normalised to y - 2 = 0: y' = 2*2 - y.
        {"unnormalised y = 2", {0, 2, 0, -4}, {1, 5, 3}, {1, -1, 3}},
        {"point on the plane", {0, 2, 0, -4}, {7, 2, -3}, {7, 2, -3}},
        // x = y swaps x and y.
        {"diagonal", {1, -1, 0, 0}, {1, 0, 4}, {0, 1, 4}},
    };
    for (const Case& c : cases) {
        // Unnormalised planes must reflect the same as their unit form, and points on the plane
        // must stay put.
        EXPECT_TRUE(Near(Vec3TransformCoord(c.input, MatrixReflect(c.plane)), c.expected)) << c.name;
    }
    // Row 3 = -2 d n for the unit plane (0, 1, 0, -2).
    EXPECT_TRUE(
        Near(MatrixReflect({0, 2, 0, -4}), MatrixFromRows({{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 4, 0, 1}})));
}

TEST(MatrixDecompose, RecoversScaleRotationTranslation)
{
    const Quaternion turn = QuaternionRotationAxis({1.0f, -2.0f, 0.5f}, 2.2f);
    // Built in scale, rotation, translation order, the order MatrixDecompose must undo.
    const Matrix m = MatrixScaling(2.0f, 3.0f, 0.5f) * MatrixRotationQuaternion(turn) * MatrixTranslation(5, -6, 7);

    Vec3 scale;
    Quaternion rotation;
    Vec3 translation;
    // ASSERT because the outputs are meaningless if decomposition fails.
    ASSERT_TRUE(MatrixDecompose(m, scale, rotation, translation));
    EXPECT_TRUE(Near(scale, {2.0f, 3.0f, 0.5f}));
    // SameRotation accepts -turn, since the decomposed quaternion may come back with either sign.
    EXPECT_TRUE(SameRotation(rotation, turn));
    EXPECT_TRUE(Near(translation, {5.0f, -6.0f, 7.0f}));
}

TEST(MatrixDecompose, MirrorBecomesNegativeScale)
{
    const Matrix m = MatrixScaling(2.0f, -3.0f, 4.0f) * MatrixRotationZ(0.4f) * MatrixTranslation(1, 2, 3);
    Vec3 scale;
    Quaternion rotation;
    Vec3 translation;
    ASSERT_TRUE(MatrixDecompose(m, scale, rotation, translation));
    // A mirror gives an odd number of negative scale factors. Which axis carries the sign is not
    // pinned, so only magnitudes are compared, then the matrix is rebuilt.
    EXPECT_LT(scale.x * scale.y * scale.z, 0.0f);
    EXPECT_TRUE(Near(Vec3{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}, {2.0f, 3.0f, 4.0f}));
    const Matrix rebuilt = MatrixScaling(scale.x, scale.y, scale.z) * MatrixRotationQuaternion(rotation) *
                           MatrixTranslation(translation.x, translation.y, translation.z);
    // Rebuilding from whatever sign split was returned must reproduce the original matrix.
    EXPECT_TRUE(Near(rebuilt, m));
}

TEST(MatrixDecompose, ZeroScaleFails)
{
    // Scale is preset to 9s so the check after the call proves a failed decomposition leaves it
    // untouched.
    Vec3 scale = {9, 9, 9};
    Quaternion rotation;
    Vec3 translation;
    EXPECT_FALSE(
        MatrixDecompose(MatrixScaling(1.0f, 0.0f, 1.0f) * MatrixTranslation(1, 2, 3), scale, rotation, translation));
    EXPECT_EQ(scale, (Vec3{9, 9, 9}));
}

TEST(MatrixAffine, ScaleRotateAboutCentreThenTranslate)
{
    const Quaternion quarterZ = QuaternionRotationAxis({0, 0, 1}, kHalfPi);
    const Vec3 centre = {1, 0, 0};
    const Vec3 offset = {0, 0, 10};
    struct Case {
        const char* name;
        float scaling;
        // A null pointer leaves that step out; a centre without a rotation has no effect.
        const Vec3* centre;
        const Quaternion* rotation;
        const Vec3* translation;
        Vec3 input, expected;
    };
    const Case cases[] = {
        {"scale only", 2, nullptr, nullptr, nullptr, {1, 2, 3}, {2, 4, 6}},
        {"translation only", 1, nullptr, nullptr, &offset, {1, 2, 3}, {1, 2, 13}},
        {"rotation about origin", 1, nullptr, &quarterZ, nullptr, {2, 0, 0}, {0, 2, 0}},
        // (2,0,0) - centre = (1,0,0), turned to (0,1,0), plus centre = (1,1,0).
        {"rotation about centre", 1, &centre, &quarterZ, nullptr, {2, 0, 0}, {1, 1, 0}},
        {"centre stays put", 1, &centre, &quarterZ, nullptr, {1, 0, 0}, {1, 0, 0}},
        // Scale first: (4,0,0); less centre (3,0,0); turned (0,3,0); plus centre
        // (1,3,0); plus offset (1,3,10).
        {"everything", 2, &centre, &quarterZ, &offset, {2, 0, 0}, {1, 3, 10}},
        {"centre without rotation is ignored", 1, &centre, nullptr, nullptr, {2, 0, 0}, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        // Scaling applies first, then rotation about the centre, then translation, as traced in
        // the "everything" row.
        const Matrix m = MatrixAffineTransformation(c.scaling, c.centre, c.rotation, c.translation);
        EXPECT_TRUE(Near(Vec3TransformCoord(c.input, m), c.expected)) << c.name;
    }
}
