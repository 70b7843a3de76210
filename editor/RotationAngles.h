#pragma once
// The three angles the rotate dialog shows for a rotation, and the way back. The shown angles
// (x, y, z) are those of Rx(x) · Ry(y) · Rz(z), which is the inverse of the rotation: a
// rotation about one axis by a shows −a there. Going back therefore composes the inverse,
// Rz(−z) · Ry(−y) · Rx(−x), so that any rotation, not just one about a single axis, comes back
// as it was shown.

#include "math/Matrix.h"
#include "math/Vector.h"

// Below this cosine of the y angle the x and z axes line up and x is taken as 0.
constexpr float kGimbalLimit = 0.0005f;

// Degrees, each in 0 … 360.
Vec3 ShownAngles(const Matrix& rotation);
// The rotation whose shown angles (degrees) these are.
Matrix RotationOfShownAngles(const Vec3& degrees);
// rotation × Rx(ax) × Ry(ay) × Rz(az), angles in degrees.
Matrix RotatedBy(const Matrix& rotation, float ax, float ay, float az);
