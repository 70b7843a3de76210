#pragma once
// What billboards, particles and light flares share to face the camera: the six corners of a
// square as two triangles, the camera's rotation that turns a corner towards the viewer, and the
// states of light added to the picture.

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

// Light added to what is behind it (source alpha, one), in world space, without writing depth,
// whatever the node drawn before left set; EndAddedLight goes back to depth writes without
// blending.
void BeginAddedLight();
void EndAddedLight();
