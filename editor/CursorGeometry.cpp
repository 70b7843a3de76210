/*
 * Picking helpers for the editor's pointer, all without state. PointerRay turns normalised pointer
 * coordinates into a world-space ray. Project maps world points to the same normalised screen
 * space that PointerOnSegment uses for its rectangle test. DragPlaneHit and RayMeetsBox intersect
 * that ray with a plane and with an axis-aligned box.
 */
#include "editor/CursorGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kNarrow = 0.02f;
constexpr float kWiden = 0.01f;

struct ScreenPoint {
    float x = 0.0f, y = 0.0f;
};

// Whether the point is in front of the camera, and where it lands on the screen.
bool Project(const Vec3& point, const Matrix& viewProjection, ScreenPoint& screen)
{
    const Vec4 clip = Vec3Transform(point, viewProjection);
    // A negative clip z lies before the near plane, and w ≤ 0 lies behind the camera, where
    // dividing by w would flip the point.
    if (clip.z < 0.0f || clip.w <= 0.0f) {
        return false;
    }
    // Clip x/w = −1 gives screen x 0, and y/w = +1 gives screen y 0 (the top), matching the
    // header's top-to-bottom screen y.
    screen.x = (clip.x / clip.w + 1.0f) * 0.5f;
    screen.y = (1.0f - clip.y / clip.w) * 0.5f;
    return true;
}

// The span [low, high] with a narrow one widened on both sides.
void Widen(float& low, float& high)
{
    // A segment with both ends at x 0.5 spans [0.5, 0.5] and becomes [0.49, 0.51].
    if (high - low < kNarrow) {
        low -= kWiden;
        high += kWiden;
    }
}

}  // namespace

Vec3 AxisUnit(int k) { return {k == 0 ? 1.0f : 0.0f, k == 1 ? 1.0f : 0.0f, k == 2 ? 1.0f : 0.0f}; }

float& Component(Vec3& v, int k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); }

float Component(const Vec3& v, int k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); }

TPointerRay PointerRay(float px, float py, const Matrix& inverseView, const Matrix& projection)
{
    // This undoes the projection's scaling: px = 1 gives x = 1/P11, which the projection maps back
    // to clip x/w = 1. With z = 1 the direction is not unit length, so t in DragPlaneHit counts
    // these directions.
    const Vec3 view{(2.0f * px - 1.0f) / projection(0, 0), -(2.0f * py - 1.0f) / projection(1, 1), 1.0f};
    TPointerRay ray;
    ray.origin = {inverseView(3, 0), inverseView(3, 1), inverseView(3, 2)};
    ray.direction = Vec3TransformNormal(view, inverseView);
    return ray;
}

bool PointerOnSegment(const Vec3& p, const Vec3& q, const Matrix& viewProjection, float px, float py)
{
    ScreenPoint a, b;
    if (!Project(p, viewProjection, a) || !Project(q, viewProjection, b)) {
        return false;
    }
    float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    Widen(left, right);
    Widen(top, bottom);
    // The tests are strict, so a pointer lying exactly on an edge of the rectangle misses.
    return px > left && px < right && py > top && py < bottom;
}

bool DragPlaneHit(const TPointerRay& ray, const Vec3& point, const Vec3& normal, Vec3& hit)
{
    const float along = Vec3Dot(ray.direction, normal);
    const float lengths = Vec3Length(ray.direction) * Vec3Length(normal);
    // The ratio along/lengths is the cosine. For example, a normal (0,1,0) and a direction (1,
    // 0.04, 1) give 0.04 against 0.05 · 1.4148 ≈ 0.071, which is refused. Writing !(lengths > 0)
    // also refuses NaN.
    if (!(lengths > 0.0f) || std::fabs(along) < kMinDragPlaneCosine * lengths) {
        return false;
    }
    // t solves (origin + t·direction − point)·normal = 0.
    const float t = Vec3Dot(point - ray.origin, normal) / along;
    // The negated form also refuses a NaN t. Crossings behind the camera or past kDragLineLength
    // are refused.
    if (!(t >= 0.0f && t <= kDragLineLength)) {
        return false;
    }
    hit = ray.origin + ray.direction * t;
    return true;
}

bool RayMeetsBox(const TPointerRay& ray, const Vec3& low, const Vec3& high)
{
    // Starting enter at 0 ignores any part of the box that lies behind the ray's origin.
    float enter = 0.0f;
    float leave = INFINITY;
    for (int k = 0; k < 3; ++k) {
        const float origin = Component(ray.origin, k);
        const float direction = Component(ray.direction, k);
        const float from = Component(low, k), to = Component(high, k);
        // A ray parallel to this pair of slab faces can only meet the box if it starts between
        // them.
        if (direction == 0.0f) {
            if (origin < from || origin > to) {
                return false;
            }
            continue;
        }
        // For example, origin x 0, direction x 2 and a box from 1 to 3 give t0 0.5 and t1 1.5.
        float t0 = (from - origin) / direction;
        float t1 = (to - origin) / direction;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        // The intervals along the axes do not overlap, so the ray leaves one slab before it enters
        // another.
        if (enter > leave) {
            return false;
        }
    }
    return true;
}
