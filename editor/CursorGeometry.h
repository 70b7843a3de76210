#pragma once
// The geometry the editor's pointer works with in the 3D view: the ray from the camera through
// the pointer, where points land on the screen, whether the pointer lies on a short line as it
// is drawn, where the ray crosses a drag plane, and whether it meets a box. Screen positions
// are normalised: 0 … 1 from left to right and from top to bottom.

#include "math/Matrix.h"
#include "math/Vector.h"

struct TPointerRay {
    Vec3 origin;
    Vec3 direction;
};

// The world axis k (0 x, 1 y, 2 z) as a unit vector, and a point's coordinate on it.
Vec3 AxisUnit(int k);
float& Component(Vec3& v, int k);
float Component(const Vec3& v, int k);

// From the camera (the translation row of the inverse view) along
// ((2x − 1) / P11, −(2y − 1) / P22, 1) turned into world axes.
TPointerRay PointerRay(float px, float py, const Matrix& inverseView, const Matrix& projection);

// Whether the pointer lies on the segment as drawn: both ends are in front of the camera and
// the pointer is strictly inside the screen rectangle the ends span. A rectangle narrower than
// 0.02 in a direction is widened by 0.01 on both sides there, so that a segment seen end-on or
// edge-on can still be hit.
bool PointerOnSegment(const Vec3& p, const Vec3& q, const Matrix& viewProjection, float px, float py);

// Below this cosine between the ray and a plane's normal the ray runs too nearly along the
// plane for a drag on it to mean anything: tiny pointer movements would throw the hit far away.
constexpr float kMinDragPlaneCosine = 0.05f;
// The drag line ends this many ray directions from the camera.
constexpr float kDragLineLength = 1000.0f;

// Where the ray, as the line from its origin to origin + 1000 · direction, crosses the plane
// through `point` with `normal`. False, leaving `hit` as it was, when it does not cross it there
// or runs nearly along it.
bool DragPlaneHit(const TPointerRay& ray, const Vec3& point, const Vec3& normal, Vec3& hit);

// Whether the ray meets the box [low, high] at or beyond its origin.
bool RayMeetsBox(const TPointerRay& ray, const Vec3& low, const Vec3& high);
