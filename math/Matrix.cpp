#include "math/Matrix.h"

#include <cmath>

namespace {

// The 2x2 minors of the top two and bottom two rows. Every cofactor of a
// 4x4 matrix is a sum of products of one of each, so the determinant and the
// inverse share them. Doubles keep the cancellation in near-singular
// matrices from swamping the float result.
struct Minors {
    double top[6];
    double bottom[6];
};

Minors ComputeMinors(const Matrix& m)
{
    auto minor = [&m](int rowA, int rowB, int colA, int colB) {
        return double(m(rowA, colA)) * m(rowB, colB) - double(m(rowB, colA)) * m(rowA, colB);
    };
    Minors minors;
    minors.top[0] = minor(0, 1, 0, 1);
    minors.top[1] = minor(0, 1, 0, 2);
    minors.top[2] = minor(0, 1, 0, 3);
    minors.top[3] = minor(0, 1, 1, 2);
    minors.top[4] = minor(0, 1, 1, 3);
    minors.top[5] = minor(0, 1, 2, 3);
    minors.bottom[0] = minor(2, 3, 0, 1);
    minors.bottom[1] = minor(2, 3, 0, 2);
    minors.bottom[2] = minor(2, 3, 0, 3);
    minors.bottom[3] = minor(2, 3, 1, 2);
    minors.bottom[4] = minor(2, 3, 1, 3);
    minors.bottom[5] = minor(2, 3, 2, 3);
    return minors;
}

double DeterminantFromMinors(const Minors& n)
{
    // Laplace expansion along the top two rows: each top minor pairs with
    // the bottom minor on the complementary columns.
    return n.top[0] * n.bottom[5] - n.top[1] * n.bottom[4] + n.top[2] * n.bottom[3] + n.top[3] * n.bottom[2] -
           n.top[4] * n.bottom[1] + n.top[5] * n.bottom[0];
}

// Product of the row lengths, the largest determinant rows of these lengths
// can have. Comparing against it makes the singularity test independent of
// the matrix's overall scale.
double HadamardBound(const Matrix& m)
{
    double bound = 1.0;
    for (int row = 0; row < 4; ++row) {
        double lengthSq = 0.0;
        for (int col = 0; col < 4; ++col) {
            lengthSq += double(m(row, col)) * m(row, col);
        }
        bound *= std::sqrt(lengthSq);
    }
    return bound;
}

// Well above the rounding left by computing the minors in double from float
// inputs (around 1e-15 of the bound), so rank-deficient matrices are caught.
constexpr double kSingularRelativeDeterminant = 1e-12;

Matrix RowsOfUpper3x3(const Vec3& row0, const Vec3& row1, const Vec3& row2)
{
    Matrix out = Matrix::Identity();
    const Vec3 rows[3] = {row0, row1, row2};
    for (int row = 0; row < 3; ++row) {
        out(row, 0) = rows[row].x;
        out(row, 1) = rows[row].y;
        out(row, 2) = rows[row].z;
    }
    return out;
}

Vec3 Row3(const Matrix& m, int row) { return {m(row, 0), m(row, 1), m(row, 2)}; }

float Determinant3x3(const Matrix& m) { return Vec3Dot(Row3(m, 0), Vec3Cross(Row3(m, 1), Row3(m, 2))); }

}  // namespace

Matrix Matrix::Identity()
{
    Matrix out;
    for (int i = 0; i < 4; ++i) {
        out.m[i][i] = 1.0f;
    }
    return out;
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b)
{
    Matrix out;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            out(row, col) =
                a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
        }
    }
    return out;
}

Matrix operator*(const Matrix& a, const Matrix& b) { return MatrixMultiply(a, b); }

Matrix MatrixTranspose(const Matrix& m)
{
    Matrix out;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            out(row, col) = m(col, row);
        }
    }
    return out;
}

float MatrixDeterminant(const Matrix& m) { return float(DeterminantFromMinors(ComputeMinors(m))); }

bool MatrixInverse(const Matrix& m, Matrix& out, float* determinant)
{
    const Minors n = ComputeMinors(m);
    const double det = DeterminantFromMinors(n);
    if (determinant) {
        *determinant = float(det);
    }
    // Written as a negated comparison so a NaN determinant also counts as singular.
    if (!(std::fabs(det) > kSingularRelativeDeterminant * HadamardBound(m))) {
        return false;
    }

    // Adjugate (transposed cofactors) over the determinant. s = top minors,
    // c = bottom minors; each entry expands along the row pair not holding it.
    const double* s = n.top;
    const double* c = n.bottom;
    auto e = [&m](int row, int col) { return double(m(row, col)); };
    const double adjugate[4][4] = {
        {e(1, 1) * c[5] - e(1, 2) * c[4] + e(1, 3) * c[3], -e(0, 1) * c[5] + e(0, 2) * c[4] - e(0, 3) * c[3],
         e(3, 1) * s[5] - e(3, 2) * s[4] + e(3, 3) * s[3], -e(2, 1) * s[5] + e(2, 2) * s[4] - e(2, 3) * s[3]},
        {-e(1, 0) * c[5] + e(1, 2) * c[2] - e(1, 3) * c[1], e(0, 0) * c[5] - e(0, 2) * c[2] + e(0, 3) * c[1],
         -e(3, 0) * s[5] + e(3, 2) * s[2] - e(3, 3) * s[1], e(2, 0) * s[5] - e(2, 2) * s[2] + e(2, 3) * s[1]},
        {e(1, 0) * c[4] - e(1, 1) * c[2] + e(1, 3) * c[0], -e(0, 0) * c[4] + e(0, 1) * c[2] - e(0, 3) * c[0],
         e(3, 0) * s[4] - e(3, 1) * s[2] + e(3, 3) * s[0], -e(2, 0) * s[4] + e(2, 1) * s[2] - e(2, 3) * s[0]},
        {-e(1, 0) * c[3] + e(1, 1) * c[1] - e(1, 2) * c[0], e(0, 0) * c[3] - e(0, 1) * c[1] + e(0, 2) * c[0],
         -e(3, 0) * s[3] + e(3, 1) * s[1] - e(3, 2) * s[0], e(2, 0) * s[3] - e(2, 1) * s[1] + e(2, 2) * s[0]},
    };
    const double inverseDet = 1.0 / det;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            out(row, col) = float(adjugate[row][col] * inverseDet);
        }
    }
    return true;
}

Matrix MatrixTranslation(float x, float y, float z)
{
    Matrix out = Matrix::Identity();
    out(3, 0) = x;
    out(3, 1) = y;
    out(3, 2) = z;
    return out;
}

Matrix MatrixScaling(float x, float y, float z)
{
    Matrix out = Matrix::Identity();
    out(0, 0) = x;
    out(1, 1) = y;
    out(2, 2) = z;
    return out;
}

Matrix MatrixRotationX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return RowsOfUpper3x3({1.0f, 0.0f, 0.0f}, {0.0f, c, s}, {0.0f, -s, c});
}

Matrix MatrixRotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return RowsOfUpper3x3({c, 0.0f, -s}, {0.0f, 1.0f, 0.0f}, {s, 0.0f, c});
}

Matrix MatrixRotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return RowsOfUpper3x3({c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f});
}

Matrix MatrixRotationAxis(const Vec3& axis, float angle)
{
    const Vec3 n = Vec3Normalize(axis);
    if (n == Vec3{}) {
        return Matrix::Identity();
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    return RowsOfUpper3x3({t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y},
                          {t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x},
                          {t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c});
}

Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll)
{
    return MatrixRotationZ(roll) * MatrixRotationX(pitch) * MatrixRotationY(yaw);
}

Matrix MatrixRotationQuaternion(const Quaternion& q)
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return RowsOfUpper3x3({1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy)},
                          {2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx)},
                          {2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy)});
}

Matrix MatrixRotationYTowards(const Vec3& direction)
{
    const Vec3 y = Vec3Normalize(direction);
    if (Vec3LengthSq(y) == 0.0f) {
        return Matrix::Identity();
    }
    // Any x across y will do; one that is not nearly parallel to it keeps the cross product sound.
    const Vec3 helper = std::fabs(y.y) < 0.9f ? Vec3{0.0f, 1.0f, 0.0f} : Vec3{1.0f, 0.0f, 0.0f};
    const Vec3 x = Vec3Normalize(Vec3Cross(helper, y));
    const Vec3 z = Vec3Cross(x, y);
    Matrix m = Matrix::Identity();
    const Vec3 rows[3] = {x, y, z};
    for (int r = 0; r < 3; ++r) {
        m.m[r][0] = rows[r].x;
        m.m[r][1] = rows[r].y;
        m.m[r][2] = rows[r].z;
    }
    return m;
}

Matrix MatrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up)
{
    const Vec3 forward = Vec3Normalize(at - eye);
    const Vec3 right = Vec3Normalize(Vec3Cross(up, forward));
    const Vec3 cameraUp = Vec3Cross(forward, right);

    // The camera basis goes in the columns, so v * M projects onto each axis.
    Matrix out = MatrixTranspose(RowsOfUpper3x3(right, cameraUp, forward));
    out(3, 0) = -Vec3Dot(right, eye);
    out(3, 1) = -Vec3Dot(cameraUp, eye);
    out(3, 2) = -Vec3Dot(forward, eye);
    return out;
}

Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf)
{
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    const float depthScale = zf / (zf - zn);
    Matrix out;
    out(0, 0) = xScale;
    out(1, 1) = yScale;
    out(2, 2) = depthScale;
    out(2, 3) = 1.0f;
    out(3, 2) = -zn * depthScale;
    return out;
}

Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zn, float zf)
{
    Matrix out = Matrix::Identity();
    out(0, 0) = 2.0f / (right - left);
    out(1, 1) = 2.0f / (top - bottom);
    out(2, 2) = 1.0f / (zf - zn);
    out(3, 0) = (left + right) / (left - right);
    out(3, 1) = (top + bottom) / (bottom - top);
    out(3, 2) = zn / (zn - zf);
    return out;
}

Matrix MatrixOrthoLH(float width, float height, float zn, float zf)
{
    return MatrixOrthoOffCenterLH(-0.5f * width, 0.5f * width, -0.5f * height, 0.5f * height, zn, zf);
}

Matrix MatrixReflect(const Plane& plane)
{
    // p' = p - 2 * (n.p + d) * n for a unit normal n.
    const Plane unit = PlaneNormalize(plane);
    const float n[3] = {unit.a, unit.b, unit.c};
    Matrix out = Matrix::Identity();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            out(row, col) -= 2.0f * n[row] * n[col];
        }
        out(3, row) = -2.0f * unit.d * n[row];
    }
    return out;
}

bool MatrixDecompose(const Matrix& m, Vec3& scale, Quaternion& rotation, Vec3& translation)
{
    const Vec3 axes[3] = {Row3(m, 0), Row3(m, 1), Row3(m, 2)};
    const float determinant = Determinant3x3(m);
    if (determinant == 0.0f) {
        return false;
    }
    Vec3 lengths = {Vec3Length(axes[0]), Vec3Length(axes[1]), Vec3Length(axes[2])};
    // A rotation cannot hold a mirror; put it in the scale instead.
    if (determinant < 0.0f) {
        lengths.x = -lengths.x;
    }
    const Matrix pureRotation = RowsOfUpper3x3(axes[0] / lengths.x, axes[1] / lengths.y, axes[2] / lengths.z);

    scale = lengths;
    rotation = QuaternionNormalize(QuaternionRotationMatrix(pureRotation));
    translation = Row3(m, 3);
    return true;
}

Matrix MatrixAffineTransformation(float scaling, const Vec3* rotationCenter, const Quaternion* rotation,
                                  const Vec3* translation)
{
    Matrix out = MatrixScaling(scaling, scaling, scaling);
    if (rotation) {
        const Vec3 center = rotationCenter ? *rotationCenter : Vec3{};
        out = out * MatrixTranslation(-center.x, -center.y, -center.z) * MatrixRotationQuaternion(*rotation) *
              MatrixTranslation(center.x, center.y, center.z);
    }
    if (translation) {
        out(3, 0) += translation->x;
        out(3, 1) += translation->y;
        out(3, 2) += translation->z;
    }
    return out;
}
