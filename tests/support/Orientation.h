#pragma once
// A rotation that turns a node's local +Y axis towards a direction: how tests aim suns and
// lights.

#include <cmath>

#include "math/Matrix.h"
#include "math/Vector.h"

inline Matrix YAxisTowards(const Vec3& towards)
{
    const Vec3 y = Vec3Normalize(towards);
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
