/*
 * Moves followers along a chain of cubic Bezier segments whose main points are shared between
 * neighbouring segments. Start places a follower on a segment's first main point, facing along the
 * curve or at its target. Advance turns elapsed seconds into arc length by a speed blended between
 * main points, carries leftover distance into later segments and honours main-point pauses. It
 * then finds the position by walking chords of the curve. Turn eases yaw and pitch toward the
 * wanted heading, and Orient blends that heading with any fixed main-point rotations, all on the
 * shared state member.
 */
#include "nodes/logic/SplineTrack.h"

#include <cmath>

#include "math/Scalar.h"

namespace {

// Look-ahead along the curve for headings, in curve parameter units.
constexpr float kLookAhead = 0.035f;
// Upper bound of segment wraps in one Advance. A frame long enough to pass that many main points
// only happens with broken data (chords too short to subtract from a huge distance); the
// follower then stops at the end of the segment it reached.
constexpr int kMaxWrapsPerSegment = 8;

// The rotation matrices in the orientation rule, written as the track's convention has them.
Matrix TrackRotationY(float a)
{
    Matrix m = Matrix::Identity();
    const float c = std::cos(a), s = std::sin(a);
    m.m[0][0] = c;
    m.m[0][2] = s;
    m.m[2][0] = -s;
    m.m[2][2] = c;
    return m;
}

Matrix TrackRotationZ(float a)
{
    Matrix m = Matrix::Identity();
    const float c = std::cos(a), s = std::sin(a);
    m.m[0][0] = c;
    m.m[0][1] = -s;
    m.m[1][0] = s;
    m.m[1][1] = c;
    return m;
}

}  // namespace

SplineTrack::SplineTrack() = default;

SplineTrack::~SplineTrack() { ReleaseDisplayBuffer(); }

// Members start from their default initialisers, so displayBuffer_ is null here and the copy has
// no buffer until DrawEditor creates one.
SplineTrack::SplineTrack(const SplineTrack& other) { *this = other; }

SplineTrack& SplineTrack::operator=(const SplineTrack& other)
{
    if (this == &other) {
        return *this;
    }
    offset_x = other.offset_x;
    offset_y = other.offset_y;
    offset_z = other.offset_z;
    Loped = other.Loped;
    pointCount = other.pointCount;
    // All kMaxPoints slots are copied, not just the first pointCount.
    for (int i = 0; i < kMaxPoints; ++i) {
        points[i] = other.points[i];
    }
    // segmentLengths has kMaxSegments + 1 entries, hence the inclusive bound.
    for (int i = 0; i <= kMaxSegments; ++i) {
        segmentLengths[i] = other.segmentLengths[i];
    }
    segmentCount = other.segmentCount;
    selectedPoint = other.selectedPoint;
    selectedTarget = other.selectedTarget;
    gizmo = nullptr;
    state = other.state;
    // The vertex list is copied but this track keeps its own GPU buffer; marking it dirty makes
    // the next DrawEditor upload the copied list into it.
    display_ = other.display_;
    displayDirty_ = true;
    return *this;
}

// ---- evaluation --------------------------------------------------------------------------

Vec3 SplineTrack::Curve(int segment, float t) const
{
    const Vec3 offset = Offset();
    // Segment s uses points 3s to 3s+3, so segment 1 reads points 3 to 6; the last point of one
    // segment is the first of the next.
    const int base = segment * 3;
    const Vec3 c0 = Point(base) + offset;
    const Vec3 c1 = Point(base + 1) + offset;
    const Vec3 c2 = Point(base + 2) + offset;
    const Vec3 c3 = Point(base + 3) + offset;
    const float u = 1.0f - t;
    // Bernstein weights of a cubic: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const float b0 = u * u * u;
    const float b1 = 3.0f * t * u * u;
    const float b2 = 3.0f * t * t * u;
    const float b3 = t * t * t;
    return c0 * b0 + c1 * b1 + c2 * b2 + c3 * b3;
}

Vec3 SplineTrack::Evaluate(int segment, float t) const
{
    if (segment < 0 || segment >= segmentCount) {
        return Point(0) + Offset();
    }
    return Curve(segment, t);
}

float SplineTrack::SegmentLength(int segment) const
{
    return segment >= 0 && segment < segmentCount ? segmentLengths[segment] : 0.0f;
}

void SplineTrack::Heading(const Vec3& direction, float& yaw, float& pitch)
{
    const Vec3 n = Vec3Normalize(direction);
    pitch = std::asin(Clamp(n.y, -1.0f, 1.0f)) * kRadiansToDegrees;
    // Straight up or down leaves x and z at zero and gives yaw 90.
    if (n.x == 0.0f) {
        yaw = n.z < 0.0f ? -90.0f : 90.0f;
        return;
    }
    // atan covers only -90 to 90, so the quadrant is fixed afterwards: (-1, 0, 1) gives -45, then
    // 135; (1, 0, -1) gives -45, then 315.
    yaw = std::atan(n.z / n.x) * kRadiansToDegrees;
    if (n.x < 0.0f) {
        yaw += 180.0f;
    } else if (n.z < 0.0f) {
        yaw += 360.0f;
    }
}

// ---- follower ----------------------------------------------------------------------------

void SplineTrack::Start(int segment)
{
    state.ended = false;
    state.distance = 0.0f;
    state.segment = segment;
    if (pointCount < 2) {
        state.position = Point(0) + Offset();
        state.yaw = 0.0f;
        state.pitch = 0.0f;
        return;
    }
    // A track too short for a whole segment has nothing to evaluate; its follower waits at
    // point 0 as on a one-point track.
    if (segmentCount <= 0) {
        state.segment = 0;
        state.position = Point(0) + Offset();
        state.yaw = 0.0f;
        state.pitch = 0.0f;
        return;
    }
    if (segment < 0 || segment >= segmentCount) {
        segment = 0;
        state.segment = 0;
    }
    const TrackPoint& main = points[segment * 3];
    state.freeze = main.FreezeTime;
    Vec3 from, to;
    // With a target, the follower faces it from the main point; otherwise it faces a point a short
    // way ahead on the curve.
    if (main.UseTPoint) {
        from = main.Position() + Offset();
        to = main.Target() + Offset();
    } else {
        from = Curve(segment, 0.0f);
        to = Curve(segment, kLookAhead);
    }
    state.position = from;
    Heading(to - from, state.yaw, state.pitch);
}

void SplineTrack::Advance(float seconds)
{
    state.reached = -1;
    state.ended = false;
    // A zero step becomes a tiny one, so a call with no elapsed time still moves and turns the
    // follower a little.
    if (seconds == 0.0f) {
        seconds = 0.0001f;
    }
    // The pause counts down first, and time left over after it ends goes to travel: 0.3 s of pause
    // and a 0.5 s step leave 0.2 s of movement.
    if (state.freeze > 0.0f) {
        state.freeze -= seconds;
        if (state.freeze < 0.0f) {
            seconds = -state.freeze;
            state.freeze = 0.0f;
        }
    }
    if (state.freeze != 0.0f) {
        return;
    }
    // Nothing to travel on: the follower stays where it is.
    if (segmentCount <= 0 || pointCount < 4) {
        return;
    }
    if (state.segment < 0 || state.segment >= segmentCount) {
        state.segment = 0;
        state.distance = 0.0f;
    }
    float total = 0.0f;
    for (int s = 0; s < segmentCount; ++s) {
        total += segmentLengths[s];
    }
    // The negated test also stops on a NaN total.
    if (!(total > 0.0f)) {
        return;
    }

    {
        const int s = state.segment;
        const float length = segmentLengths[s];
        const float from = points[s * 3].Speed;
        const float to = points[s * 3 + 3].Speed;
        // Speed is blended linearly by distance between the segment's two main points, so speeds 2
        // and 4 give 3 at halfway. It is floored at 0.01 so the follower keeps moving.
        state.speed = length > 0.0f ? from + (to - from) * state.distance / length : from;
        if (state.speed < 0.01f) {
            state.speed = 0.01f;
        }
    }
    // Speed 2 for 0.5 s covers 2 × 0.5 × 10 = 10 units.
    state.distance += seconds * state.speed * 10.0f;
    int wraps = 0;
    // With 3 segments the loop may wrap 32 times before the follower is parked at the end of its
    // segment.
    const int maxWraps = segmentCount * kMaxWrapsPerSegment + kMaxWrapsPerSegment;
    while (state.distance > segmentLengths[state.segment]) {
        if (++wraps > maxWraps) {
            state.distance = segmentLengths[state.segment];
            break;
        }
        state.distance -= segmentLengths[state.segment];
        state.segment += 1;
        state.reached = state.segment;
        if (state.segment >= segmentCount) {
            state.segment = 0;
            state.ended = true;
        }
        // The entered main point's pause is set here but only stops travel from the next call,
        // since this step's distance is already placed.
        state.freeze = points[state.segment * 3].FreezeTime;
    }

    // Position by arc length along the chords of the current segment.
    const int s = state.segment;
    const float distance = state.distance;
    Vec3 previous = Curve(s, 0.0f);
    float before = 0.0f;  // A(k - 1)
    float after = 0.0f;   // A(k)
    int k = 0;
    // Walks chords of 1/kChords until their sum reaches the distance, so k ends on the chord that
    // holds it; the walk may run past t = 1, up to twice the chord count.
    for (;;) {
        ++k;
        if (k > 2 * kChords) {
            // Chords of zero length never reach the distance: stay put.
            return;
        }
        const Vec3 next = Curve(s, float(k) / float(kChords));
        before = after;
        after += Vec3Length(next - previous);
        previous = next;
        if (after >= distance) {
            break;
        }
    }
    const float chord = after - before;
    // The position is linear within the chord: with kChords 150, k 10, before 0.9, after 1.0 and
    // distance 0.95, t is 9.5 / 150.
    const float t =
        chord != 0.0f ? (float(k - 1) + (distance - before) / chord) / float(kChords) : float(k - 1) / float(kChords);
    state.position = distance == 0.0f ? Curve(s, 0.0f) : Curve(s, t);

    // Landing exactly on a chord's end, or on a chord of zero length, skips turning for this step.
    if (after != distance && chord != 0.0f) {
        Turn(t, seconds);
    }
    Orient();
}

void SplineTrack::Turn(float t, float seconds)
{
    const TrackPoint& main = points[state.segment * 3];
    Vec3 direction;
    if (main.UseTPoint) {
        direction = main.Target() + Offset() - state.position;
    } else {
        direction = Curve(state.segment, t + kLookAhead / float(kChords)) - state.position;
    }
    float targetYaw = 0.0f, targetPitch = 0.0f;
    Heading(direction, targetYaw, targetPitch);
    // f is the share of the gap closed this step: RotSpeed 1 over 0.05 s gives 0.5, so a 20-degree
    // pitch gap closes by 10 degrees.
    const float f = main.RotSpeed * seconds * 10.0f;

    const float pitchDiff = targetPitch - state.pitch;
    if (std::fabs(pitchDiff * f) >= std::fabs(pitchDiff)) {
        state.pitch = targetPitch;
    } else {
        state.pitch += pitchDiff * f;
    }

    float current = state.yaw;
    if (current > 360.0f) {
        current -= 360.0f;
    }
    if (current < 0.0f) {
        current += 360.0f;
    }
    // The gap is brought into -180 to 180 so the follower turns the short way: current 350 and
    // target 10 give -340, then 20.
    float yawDiff = targetYaw - current;
    for (int i = 0; i < 10 && (yawDiff < -180.0f || yawDiff > 180.0f); ++i) {
        if (yawDiff > 180.0f) {
            yawDiff -= 360.0f;
        }
        if (yawDiff < -180.0f) {
            yawDiff += 360.0f;
        }
    }
    state.yaw += f > 1.0f ? yawDiff : yawDiff * f;
    if (state.yaw >= 360.0f) {
        state.yaw -= 360.0f;
    }
    if (state.yaw < 0.0f) {
        state.yaw += 360.0f;
    }
}

void SplineTrack::Orient()
{
    const int s = state.segment;
    const float length = segmentLengths[s];
    // w runs from 0 at the segment's first main point to 1 at the next.
    const float w = length > 0.0f ? state.distance / length : 0.0f;
    const Matrix heading =
        TrackRotationY((state.yaw - 90.0f) * kDegreesToRadians) * TrackRotationZ(-state.pitch * kDegreesToRadians);
    Vec3 scale, translation;
    Quaternion along = QuaternionIdentity();
    MatrixDecompose(heading, scale, along, translation);
    const TrackPoint& from = points[s * 3];
    const TrackPoint& to = points[s * 3 + 3];
    // Fixed rotations take over: with both set the follower slerps between them, with one set it
    // slerps between that one and the path heading, and with neither it follows the heading.
    if (from.useRotation && to.useRotation) {
        state.orientation = QuaternionSlerp(from.Rotation(), to.Rotation(), w);
    } else if (to.useRotation) {
        state.orientation = QuaternionSlerp(along, to.Rotation(), w);
    } else if (from.useRotation) {
        state.orientation = QuaternionSlerp(from.Rotation(), along, w);
    } else {
        state.orientation = along;
    }
}

void SplineTrack::Start(TrackState& follower, int segment)
{
    // The track's own follower is replaced by the given one and keeps it after the call.
    state = follower;
    Start(segment);
    follower = state;
}

void SplineTrack::Advance(TrackState& follower, float seconds)
{
    state = follower;
    Advance(seconds);
    follower = state;
}
