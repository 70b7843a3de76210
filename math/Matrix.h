#pragma once

#include "math/Plane.h"
#include "math/Quaternion.h"
#include "math/Vector.h"

// Row-major, for row vectors: a point transforms as v * M, the translation
// sits in row 3, and A * B applies A first. Left-handed.
struct Matrix {
    float m[4][4] = {};

    static Matrix Identity();

    float& operator()(int row, int col) { return m[row][col]; }
    float operator()(int row, int col) const { return m[row][col]; }
    // All 16 floats, row by row, ready for a GPU constant upload.
    const float* Data() const { return &m[0][0]; }

    bool operator==(const Matrix&) const = default;
};

// a applied first, then b.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix operator*(const Matrix& a, const Matrix& b);
Matrix MatrixTranspose(const Matrix& m);
float MatrixDeterminant(const Matrix& m);
// Returns false, leaving out unchanged, when m is singular. The determinant
// is reported either way when requested.
bool MatrixInverse(const Matrix& m, Matrix& out, float* determinant = nullptr);

Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
// The axis need not be unit length; a zero axis gives the identity.
Matrix MatrixRotationAxis(const Vec3& axis, float angle);
// Roll about Z, then pitch about X, then yaw about Y.
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
Matrix MatrixRotationQuaternion(const Quaternion& q);

Matrix MatrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
// A rotation turning the local +Y axis along `direction` (any length; zero gives the identity):
// how suns and lights, which shine along that axis, are aimed.
Matrix MatrixRotationYTowards(const Vec3& direction);
// Maps view-space depth zn..zf to 0..1 after the w divide.
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf);
Matrix MatrixOrthoLH(float width, float height, float zn, float zf);
Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zn, float zf);
// Mirror through a plane; the plane need not be normalised.
Matrix MatrixReflect(const Plane& plane);

// Splits m into scale * rotation * translation. Shear is not supported: the
// rotation is whatever remains after dividing out the row lengths. A mirror
// shows up as a negative X scale. Returns false, leaving the outputs
// unchanged, when the upper 3x3 is singular (a zero scale, for instance).
bool MatrixDecompose(const Matrix& m, Vec3& scale, Quaternion& rotation, Vec3& translation);
// Uniform scale, then rotation about rotationCenter, then translation.
// Null pointers mean no rotation, rotation about the origin, no translation.
Matrix MatrixAffineTransformation(float scaling, const Vec3* rotationCenter, const Quaternion* rotation,
                                  const Vec3* translation);
