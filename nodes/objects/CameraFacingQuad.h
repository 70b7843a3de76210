#pragma once
// What billboards and particles share to face the camera: the six corners of a square as two
// triangles, and the camera's rotation that turns a corner towards the viewer.

#include "math/Matrix.h"

struct QuadCorner {
    float x, y;  // -1 or 1
    float u, v;  // texture coordinates
};

constexpr int kQuadCorners = 6;
constexpr QuadCorner kCameraQuad[kQuadCorners] = {
    {-1.0f, -1.0f, 0.0f, 1.0f}, {-1.0f, 1.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 0.0f},   {1.0f, -1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, 0.0f, 0.0f},
};

// The inverse of the view with its translation removed.
inline Matrix CameraRotation(const Matrix& view)
{
    Matrix inverse = Matrix::Identity();
    MatrixInverse(view, inverse);
    inverse.m[3][0] = inverse.m[3][1] = inverse.m[3][2] = 0.0f;
    return inverse;
}
