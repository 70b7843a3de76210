#include "app/Frustum.h"

Frustum::Frustum() { Build(Matrix::Identity()); }

void Frustum::Build(const Matrix& m)
{
    // Column 4 plus or minus columns 1 to 3: x <= w, x >= -w, y >= -w, y <= w, z <= w, z >= -w.
    const int column[6] = {0, 0, 1, 1, 2, 2};
    const float sign[6] = {-1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    for (int i = 0; i < 6; ++i) {
        int c = column[i];
        float s = sign[i];
        planes_[i] = Plane{m.m[0][3] + s * m.m[0][c], m.m[1][3] + s * m.m[1][c], m.m[2][3] + s * m.m[2][c],
                           m.m[3][3] + s * m.m[3][c]};
    }
}

bool Frustum::BoxInside(const Vec3 corners[8]) const
{
    for (const Plane& p : planes_) {
        bool allOutside = true;
        for (int i = 0; i < 8 && allOutside; ++i) {
            const Vec3& v = corners[i];
            allOutside = p.a * v.x + p.b * v.y + p.c * v.z + p.d < 0.0f;
        }
        if (allOutside) {
            return false;
        }
    }
    return true;
}
