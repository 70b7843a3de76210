#pragma once
// The six planes of the view volume, taken from view × projection. Planes are not normalised:
// only the side a point lies on matters.

#include "math/Matrix.h"
#include "math/Plane.h"
#include "math/Vector.h"

class Frustum {
public:
    Frustum();
    void Build(const Matrix& viewProjection);
    // False when all eight corners lie outside one plane.
    bool BoxInside(const Vec3 corners[8]) const;
    const Plane& GetPlane(int index) const { return planes_[index]; }

private:
    Plane planes_[6];
};
