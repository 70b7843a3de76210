#include <gtest/gtest.h>

#include "app/Frustum.h"
#include "math/Matrix.h"
#include "math/Scalar.h"

namespace {

// A unit box centred on (x, y, z).
void Box(float x, float y, float z, Vec3 (&corners)[8])
{
    for (int i = 0; i < 8; ++i) {
        corners[i] = {x + ((i & 1) ? 0.5f : -0.5f), y + ((i & 2) ? 0.5f : -0.5f), z + ((i & 4) ? 0.5f : -0.5f)};
    }
}

TEST(Frustum, KeepsBoxesThatTouchTheViewVolume)
{
    Matrix view = MatrixLookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    Matrix projection = MatrixPerspectiveFovLH(kPi / 2.0f, 1.0f, 1.0f, 100.0f);
    Frustum frustum;
    frustum.Build(view * projection);

    struct Case {
        Vec3 centre;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0, 10}, true},      // straight ahead
        {{0, 0, -10}, false},    // behind
        {{30, 0, 10}, false},    // far to the right of the 90° cone
        {{10.4f, 0, 10}, true},  // straddling the right plane
        {{0, 0, 150}, false},    // beyond the far plane
        {{0, -20, 10}, false},   // below
    };
    for (const Case& c : cases) {
        Vec3 corners[8];
        Box(c.centre.x, c.centre.y, c.centre.z, corners);
        EXPECT_EQ(frustum.BoxInside(corners), c.inside) << c.centre.x << "," << c.centre.y << "," << c.centre.z;
    }
}

}  // namespace
