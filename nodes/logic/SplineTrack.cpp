#include "nodes/logic/SplineTrack.h"

#include <cmath>
#include <cstring>

#include "app/CVideoDevice.h"
#include "math/Scalar.h"
#include "scene/TEditCursor.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
constexpr DWORD kDisplayFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
// Look-ahead along the curve for headings, in curve parameter units.
constexpr float kLookAhead = 0.035f;
// Colours of the editor display.
constexpr D3DCOLOR kHandleLine = 0xFFFFFF00;
constexpr D3DCOLOR kTargetLine = 0xFFFF0000;
constexpr D3DCOLOR kCurveLine = 0xFFFFFFFF;
constexpr D3DCOLOR kSelectedMarker = 0xAAFF00FF;
constexpr D3DCOLOR kMainMarker = 0xAA00FFFF;
constexpr D3DCOLOR kHandleMarker = 0xAA00FF00;
constexpr D3DCOLOR kTargetMarker = 0xAAFF0000;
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

SplineTrack::DisplayVertex Vertex(const Vec3& p, D3DCOLOR colour) { return {p.x, p.y, p.z, colour}; }

}  // namespace

SplineTrack::SplineTrack() = default;

SplineTrack::~SplineTrack() { ReleaseDisplayBuffer(); }

SplineTrack::SplineTrack(const SplineTrack& other)
{
    *this = other;
}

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
    for (int i = 0; i < kMaxPoints; ++i) {
        points[i] = other.points[i];
    }
    for (int i = 0; i <= kMaxSegments; ++i) {
        segmentLengths[i] = other.segmentLengths[i];
    }
    segmentCount = other.segmentCount;
    selectedPoint = other.selectedPoint;
    selectedTarget = other.selectedTarget;
    gizmo = nullptr;
    state = other.state;
    display_ = other.display_;
    displayDirty_ = true;
    return *this;
}

// ---- evaluation --------------------------------------------------------------------------

Vec3 SplineTrack::Curve(int segment, float t) const
{
    const Vec3 offset = Offset();
    const int base = segment * 3;
    const Vec3 c0 = Point(base) + offset;
    const Vec3 c1 = Point(base + 1) + offset;
    const Vec3 c2 = Point(base + 2) + offset;
    const Vec3 c3 = Point(base + 3) + offset;
    const float u = 1.0f - t;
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
    if (n.x == 0.0f) {
        yaw = n.z < 0.0f ? -90.0f : 90.0f;
        return;
    }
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
    if (seconds == 0.0f) {
        seconds = 0.0001f;
    }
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
    if (!(total > 0.0f)) {
        return;
    }

    {
        const int s = state.segment;
        const float length = segmentLengths[s];
        const float from = points[s * 3].Speed;
        const float to = points[s * 3 + 3].Speed;
        state.speed = length > 0.0f ? from + (to - from) * state.distance / length : from;
        if (state.speed < 0.01f) {
            state.speed = 0.01f;
        }
    }
    state.distance += seconds * state.speed * 10.0f;
    int wraps = 0;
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
        state.freeze = points[state.segment * 3].FreezeTime;
    }

    // Position by arc length along the chords of the current segment.
    const int s = state.segment;
    const float distance = state.distance;
    Vec3 previous = Curve(s, 0.0f);
    float before = 0.0f;  // A(k - 1)
    float after = 0.0f;   // A(k)
    int k = 0;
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
    const float t = chord != 0.0f ? (float(k - 1) + (distance - before) / chord) / float(kChords)
                                  : float(k - 1) / float(kChords);
    state.position = distance == 0.0f ? Curve(s, 0.0f) : Curve(s, t);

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
    const float w = length > 0.0f ? state.distance / length : 0.0f;
    const Matrix heading = TrackRotationY((state.yaw - 90.0f) * kDegreesToRadians) *
                           TrackRotationZ(-state.pitch * kDegreesToRadians);
    Vec3 scale, translation;
    Quaternion along = QuaternionIdentity();
    MatrixDecompose(heading, scale, along, translation);
    const TrackPoint& from = points[s * 3];
    const TrackPoint& to = points[s * 3 + 3];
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

// ---- scene file --------------------------------------------------------------------------

void SplineTrack::Save(TSceneWriter& writer) const
{
    writer.WriteFloat("offset_x", offset_x);
    writer.WriteFloat("offset_y", offset_y);
    writer.WriteFloat("offset_z", offset_z);
    writer.WriteBool("Loped", Loped);
    for (int i = 0; i < pointCount; ++i) {
        const TrackPoint& p = points[i];
        writer.BeginElement("Point");
        writer.WriteFloat("x", p.x);
        writer.WriteFloat("y", p.y);
        writer.WriteFloat("z", p.z);
        writer.WriteFloat("qx", p.qx);
        writer.WriteFloat("qy", p.qy);
        writer.WriteFloat("qz", p.qz);
        writer.WriteFloat("qw", p.qw);
        writer.WriteBool("UseTPoint", p.UseTPoint);
        if (p.UseTPoint) {
            writer.WriteFloat("tx", p.tx);
            writer.WriteFloat("ty", p.ty);
            writer.WriteFloat("tz", p.tz);
        }
        writer.WriteFloat("Speed", p.Speed);
        writer.WriteFloat("FreezeTime", p.FreezeTime);
        writer.WriteFloat("RotSpeed", p.RotSpeed);
        writer.WriteBool("autoGenTangent", p.autoGenTangent);
        writer.WriteBool("useRotation", p.useRotation);
        writer.EndElement("Point");
    }
}

void SplineTrack::Load(const TSceneElement& element)
{
    element.ReadFloat("offset_x", offset_x);
    element.ReadFloat("offset_y", offset_y);
    element.ReadFloat("offset_z", offset_z);
    element.ReadBool("Loped", Loped);
    int count = 0;
    for (TSceneElement point = element.Child("Point"); point && count < kMaxPoints; point = point.Next("Point")) {
        TrackPoint p;
        point.ReadFloat("x", p.x);
        point.ReadFloat("y", p.y);
        point.ReadFloat("z", p.z);
        point.ReadFloat("qx", p.qx);
        point.ReadFloat("qy", p.qy);
        point.ReadFloat("qz", p.qz);
        point.ReadFloat("qw", p.qw);
        point.ReadBool("UseTPoint", p.UseTPoint);
        point.ReadFloat("tx", p.tx, TSceneElement::kOptional);
        point.ReadFloat("ty", p.ty, TSceneElement::kOptional);
        point.ReadFloat("tz", p.tz, TSceneElement::kOptional);
        point.ReadFloat("Speed", p.Speed);
        point.ReadFloat("FreezeTime", p.FreezeTime);
        point.ReadFloat("RotSpeed", p.RotSpeed);
        point.ReadBool("autoGenTangent", p.autoGenTangent);
        point.ReadBool("useRotation", p.useRotation);
        points[count++] = p;
    }
    for (int i = count; i < kMaxPoints; ++i) {
        points[i] = TrackPoint{};
    }
    pointCount = count;
    if (selectedPoint >= pointCount) {
        selectedPoint = pointCount > 0 ? 0 : -1;
    }
    selectedTarget = -1;
    Rebuild();
}

// ---- rebuild -----------------------------------------------------------------------------

void SplineTrack::Rebuild()
{
    if (pointCount < 2) {
        segmentCount = 0;
        for (float& length : segmentLengths) {
            length = 0.0f;
        }
        display_.clear();
        displayDirty_ = true;
        return;
    }
    segmentCount = (pointCount - 1) / 3;
    GenerateHandles();
    for (int s = 0; s < segmentCount; ++s) {
        float length = 0.0f;
        Vec3 previous = Curve(s, 0.0f);
        for (int k = 1; k <= kChords; ++k) {
            const Vec3 next = Curve(s, float(k) / float(kChords));
            length += Vec3Length(next - previous);
            previous = next;
        }
        segmentLengths[s] = length;
    }
    for (int s = segmentCount; s <= kMaxSegments; ++s) {
        segmentLengths[s] = 0.0f;
    }
    BuildDisplay();
}

void SplineTrack::GenerateHandles()
{
    if (segmentCount < 1) {
        return;
    }
    if (segmentCount == 1) {
        const Vec3 p0 = Point(0), p3 = Point(3);
        const Vec3 v = Vec3Normalize(p3 - p0) * (0.33f * Vec3Length(p3 - p0));
        if (points[3].autoGenTangent) {
            points[2].SetPosition(p3 - v);
        }
        if (points[0].autoGenTangent) {
            points[1].SetPosition(p0 + v);
        }
        return;
    }
    for (int i = 0; i < segmentCount; ++i) {
        const int c = 3 * i;
        if (!points[c].autoGenTangent) {
            continue;
        }
        const Vec3 centre = Point(c);
        const Vec3 next = Point(c + 3);
        const Vec3 prev = i == 0 ? Point(3 * (segmentCount - 1)) : Point(c - 3);
        const Vec3 d = Vec3Normalize(next - prev);
        points[c + 1].SetPosition(centre + d * (0.33f * Vec3Length(next - centre)));
        if (i > 0) {
            points[c - 1].SetPosition(centre - d * (0.33f * Vec3Length(prev - centre)));
        } else if (Loped) {
            points[3 * segmentCount - 1].SetPosition(centre - d * (0.33f * Vec3Length(prev - centre)));
        }
    }
    if (!Loped) {
        if (points[0].autoGenTangent) {
            const Vec3 p0 = Point(0), p2 = Point(2);
            points[1].SetPosition(p0 + Vec3Normalize(p2 - p0) * (0.85f * Vec3Length(p2 - p0)));
        }
        const int last = 3 * segmentCount;
        if (points[last].autoGenTangent) {
            const Vec3 l = Point(last), h = Point(last - 2);
            points[last - 1].SetPosition(l + Vec3Normalize(h - l) * (0.85f * Vec3Length(h - l)));
        }
    }
}

void SplineTrack::BuildDisplay()
{
    display_.clear();
    display_.reserve(size_t(segmentCount) * kDisplayVerticesPerSegment);
    const Vec3 offset = Offset();
    for (int s = 0; s < segmentCount; ++s) {
        const int c = s * 3;
        const TrackPoint& start = points[c];
        const TrackPoint& end = points[c + 3];
        const Vec3 main = start.Position() + offset;
        const Vec3 out = start.autoGenTangent ? main : Point(c + 1) + offset;
        const Vec3 target = start.UseTPoint ? start.Target() + offset : main;
        // Each fan line is drawn out and back; the way back carries the line's colour at both
        // ends, so it covers the blend the way out had.
        display_.push_back(Vertex(main, kHandleLine));
        display_.push_back(Vertex(out, kHandleLine));
        display_.push_back(Vertex(main, kHandleLine));
        display_.push_back(Vertex(target, kTargetLine));
        display_.push_back(Vertex(main, kTargetLine));
        for (int j = 0; j < 50; ++j) {
            display_.push_back(Vertex(Curve(s, float(j) / 49.0f), kCurveLine));
        }
        const Vec3 endMain = end.Position() + offset;
        const Vec3 in = end.autoGenTangent ? endMain : Point(c + 2) + offset;
        display_.push_back(Vertex(endMain, kHandleLine));
        display_.push_back(Vertex(in, kHandleLine));
        display_.push_back(Vertex(endMain, kHandleLine));
    }
    displayDirty_ = true;
}

void SplineTrack::ReleaseDisplayBuffer()
{
    if (displayBuffer_) {
        g_VideoDevice.ReleaseBuffer(displayBuffer_);
        displayBuffer_ = nullptr;
    }
    displayCapacity_ = 0;
}

// ---- editing -----------------------------------------------------------------------------

void SplineTrack::RestartOwnState()
{
    Start(0);
}

bool SplineTrack::IsPointShown(int index) const
{
    if (index < 0 || index >= pointCount) {
        return false;
    }
    if (Loped && index == pointCount - 1 && pointCount > 1) {
        return false;
    }
    switch (index % 3) {
    case 1:
        return !points[index - 1].autoGenTangent;
    case 2: {
        int owner = index + 1;
        if (Loped && owner == pointCount - 1) {
            owner = 0;
        }
        return owner >= pointCount || !points[owner].autoGenTangent;
    }
    default:
        return true;
    }
}

void SplineTrack::InsertPoint(float x, float y, float z)
{
    if (!IsMainPoint(selectedPoint) || pointCount + 3 > kMaxPoints) {
        return;
    }
    const int sel = selectedPoint;
    const Vec3 position{x, y, z};
    TrackPoint main;
    main.SetPosition(position);
    main.Speed = 2.0f;
    main.FreezeTime = 0.0f;
    main.UseTPoint = false;
    main.autoGenTangent = true;
    int newMain;
    if (sel == pointCount - 1) {
        // Appended after the last point. Its outgoing handle continues the incoming one, so
        // the path leaves it smoothly; a lone point aims a third of the way at the new one.
        const Vec3 last = Point(sel);
        Vec3 outgoing = sel > 0 ? last + (last - Point(sel - 1)) : last + (position - last) / 3.0f;
        TrackPoint handle;
        handle.SetPosition(outgoing);
        TrackPoint incoming;
        incoming.SetPosition(position);
        points[sel + 1] = handle;
        points[sel + 2] = incoming;
        points[sel + 3] = main;
        newMain = sel + 3;
    } else {
        // Three slots after the selected point's outgoing handle.
        for (int i = pointCount - 1; i >= sel + 2; --i) {
            points[i + 3] = points[i];
        }
        const Vec3 nextMain = Point(sel + 6);
        const Vec3 nextIncoming = Point(sel + 5);
        const Vec3 d = Vec3Normalize(nextMain - nextIncoming);
        TrackPoint incoming, outgoing;
        incoming.SetPosition(position - d * 7.0f);
        outgoing.SetPosition(position + d * 7.0f);
        points[sel + 2] = incoming;
        points[sel + 3] = main;
        points[sel + 4] = outgoing;
        newMain = sel + 3;
    }
    pointCount += 3;
    selectedPoint = newMain;
    selectedTarget = -1;
    Rebuild();
    SyncGizmo(gizmo);
    RestartOwnState();
}

void SplineTrack::CloseLoop()
{
    if (pointCount < 2) {
        return;
    }
    const int last = pointCount - 1;
    const Vec3 p0 = Point(0);
    const Vec3 d = Vec3Normalize(p0 - Point(1));
    const float handleLength = Vec3Length(Point(last - 1) - Point(last));
    points[last - 1].SetPosition(p0 + d * handleLength);
    points[last].SetPosition(p0);
    points[last].Speed = points[0].Speed;
}

void SplineTrack::DeletePoint()
{
    if (!IsMainPoint(selectedPoint)) {
        return;
    }
    if (Loped ? pointCount <= 7 : pointCount <= 1) {
        return;
    }
    const int sel = selectedPoint;
    int first;
    if (sel == 0) {
        first = 0;
    } else if (sel == pointCount - 1) {
        first = pointCount - 3;
    } else {
        first = sel - 1;
    }
    for (int i = first; i + 3 < pointCount; ++i) {
        points[i] = points[i + 3];
    }
    for (int i = pointCount - 3; i < pointCount; ++i) {
        points[i] = TrackPoint{};
    }
    pointCount -= 3;
    if (selectedPoint >= pointCount) {
        selectedPoint = pointCount - 1;
    }
    selectedTarget = -1;
    if (sel == 0 && Loped) {
        CloseLoop();
    }
    Rebuild();
    SyncGizmo(gizmo);
    RestartOwnState();
}

void SplineTrack::ToggleLoop()
{
    if (pointCount < 5) {
        return;
    }
    if (Loped) {
        Loped = false;
        return;
    }
    Loped = true;
    CloseLoop();
    Rebuild();
    if (selectedPoint == pointCount - 1) {
        selectedPoint = 0;
    }
    SyncGizmo(gizmo);
}

void SplineTrack::SetSelectedPosition(float x, float y, float z)
{
    if (selectedPoint < 0 || selectedPoint >= pointCount) {
        return;
    }
    MoveSelected(Vec3{x, y, z} - Point(selectedPoint));
    Rebuild();
}

void SplineTrack::MoveSelectedBy(float dx, float dy, float dz)
{
    if (selectedPoint < 0 || selectedPoint >= pointCount) {
        return;
    }
    MoveSelected({dx, dy, dz});
    Rebuild();
}

void SplineTrack::MoveSelected(const Vec3& delta)
{
    const int sel = selectedPoint;
    const int last = pointCount - 1;
    auto move = [&](int index) { points[index].SetPosition(Point(index) + delta); };
    // The handle `opposite` of main point `main` turns to stay on the line through the main
    // point and `moved`, keeping its own length.
    auto mirror = [&](int opposite, const Vec3& main, const Vec3& moved) {
        const float length = Vec3Length(Point(opposite) - main);
        points[opposite].SetPosition(main - Vec3Normalize(moved - main) * length);
    };
    switch (sel % 3) {
    case 0:
        move(sel);
        if (sel > 0) {
            move(sel - 1);
        }
        if (sel != last) {
            move(sel + 1);
        }
        if (sel == 0 && Loped && last > 0) {
            move(last);
            move(last - 1);
        }
        return;
    case 1: {
        move(sel);
        if (pointCount < 2) {
            return;
        }
        const int main = sel - 1;
        if (main > 0) {
            mirror(main - 1, Point(main), Point(sel));
        } else if (Loped && last >= 2) {
            mirror(last - 1, Point(0), Point(sel));
        }
        return;
    }
    default: {
        move(sel);
        if (pointCount < 2) {
            return;
        }
        const int main = sel + 1;
        if (main < last) {
            mirror(main + 1, Point(main), Point(sel));
        } else if (main == last && Loped) {
            mirror(1, Point(0), Point(sel));
        }
        return;
    }
    }
}

void SplineTrack::SetTarget(float x, float y, float z)
{
    if (!IsMainPoint(selectedPoint) || !points[selectedPoint].UseTPoint) {
        return;
    }
    TrackPoint& p = points[selectedPoint];
    p.tx = x;
    p.ty = y;
    p.tz = z;
    Rebuild();
}

void SplineTrack::ToggleUseTPoint()
{
    if (!IsMainPoint(selectedPoint) || selectedPoint == pointCount - 1) {
        return;
    }
    points[selectedPoint].UseTPoint = !points[selectedPoint].UseTPoint;
    Rebuild();
}

void SplineTrack::ToggleAutoTangent()
{
    if (!IsMainPoint(selectedPoint)) {
        return;
    }
    points[selectedPoint].autoGenTangent = !points[selectedPoint].autoGenTangent;
    Rebuild();
}

void SplineTrack::ToggleUseRotation()
{
    if (!IsMainPoint(selectedPoint)) {
        return;
    }
    points[selectedPoint].useRotation = !points[selectedPoint].useRotation;
}

void SplineTrack::ApplySpeedToAll()
{
    if (!IsMainPoint(selectedPoint)) {
        return;
    }
    const float speed = points[selectedPoint].Speed;
    for (int s = 0; s < segmentCount; ++s) {
        points[s * 3].Speed = speed;
    }
}

// ---- picking and the gizmo ----------------------------------------------------------------

void SplineTrack::PickPoint(float mx, float my)
{
    PickPoint(mx, my, g_VideoDevice.GetView() * g_VideoDevice.GetProjection());
}

void SplineTrack::PickPoint(float mx, float my, const Matrix& viewProjection)
{
    const Vec3 offset = Offset();
    float nearest = 500000.0f;
    int hitPoint = -1, hitTarget = -1;
    auto hits = [&](const Vec3& p, float& w) {
        const Vec4 clip = Vec3Transform(p, viewProjection);
        w = clip.w;
        if (!(w > 0.0f)) {
            return false;
        }
        return (1.0f + (clip.x - 0.5f) / w) / 2.0f < mx && mx < (1.0f + (clip.x + 0.5f) / w) / 2.0f &&
               (1.0f - (clip.y + 0.5f) / w) / 2.0f < my && my < (1.0f - (clip.y - 0.5f) / w) / 2.0f;
    };
    for (int i = 0; i < pointCount; ++i) {
        float w = 0.0f;
        if (IsPointShown(i) && hits(Point(i) + offset, w) && w < nearest) {
            nearest = w;
            hitPoint = i;
            hitTarget = -1;
        }
        if (i % 3 == 0 && points[i].UseTPoint && hits(points[i].Target() + offset, w) && w < nearest) {
            nearest = w;
            hitTarget = i;
            hitPoint = -1;
        }
    }
    selectedPoint = hitPoint;
    selectedTarget = hitTarget;
}

void SplineTrack::SyncGizmo(TEditCursor* cursor)
{
    gizmo = cursor;
    if (!cursor) {
        return;
    }
    const Vec3 offset = Offset();
    if (selectedPoint >= 0 && selectedPoint < pointCount) {
        cursor->position = Point(selectedPoint) + offset;
        cursor->rotation = MatrixRotationQuaternion(points[selectedPoint].Rotation());
    } else if (IsMainPoint(selectedTarget)) {
        cursor->position = points[selectedTarget].Target() + offset;
    } else {
        cursor->position = offset;
    }
}

void SplineTrack::ApplyGizmo(TEditCursor* cursor)
{
    if (!cursor) {
        return;
    }
    const Vec3 offset = Offset();
    if (selectedPoint >= 0 && selectedPoint < pointCount) {
        const Vec3 delta = cursor->position - (Point(selectedPoint) + offset);
        if (delta.x != 0.0f || delta.y != 0.0f || delta.z != 0.0f) {
            MoveSelectedBy(delta.x, delta.y, delta.z);
        }
        if (IsMainPoint(selectedPoint)) {
            Vec3 scale, translation;
            Quaternion q = points[selectedPoint].Rotation();
            if (MatrixDecompose(cursor->rotation, scale, q, translation)) {
                TrackPoint& p = points[selectedPoint];
                p.qx = q.x;
                p.qy = q.y;
                p.qz = q.z;
                p.qw = q.w;
            }
        }
    } else if (IsMainPoint(selectedTarget)) {
        const Vec3 target = cursor->position - offset;
        TrackPoint& p = points[selectedTarget];
        if (target.x != p.tx || target.y != p.ty || target.z != p.tz) {
            p.tx = target.x;
            p.ty = target.y;
            p.tz = target.z;
            Rebuild();
        }
    } else if (cursor->position.x != offset_x || cursor->position.y != offset_y || cursor->position.z != offset_z) {
        offset_x = cursor->position.x;
        offset_y = cursor->position.y;
        offset_z = cursor->position.z;
        Rebuild();
    }
}

// ---- editor display ----------------------------------------------------------------------

void SplineTrack::DrawEditor()
{
    gpu::Device* device = g_VideoDevice.Device();
    if (!device) {
        return;
    }
    const int count = int(display_.size());
    if (count >= 2) {
        if (!displayBuffer_ || displayCapacity_ < count) {
            ReleaseDisplayBuffer();
            displayBuffer_ = g_VideoDevice.CreateVertexBuffer(uint32_t(count), sizeof(DisplayVertex), kDisplayFvf);
            displayCapacity_ = displayBuffer_ ? count : 0;
            displayDirty_ = true;
        }
        if (displayBuffer_ && displayDirty_) {
            if (void* target = g_VideoDevice.LockVertexBuffer(displayBuffer_)) {
                std::memcpy(target, display_.data(), display_.size() * sizeof(DisplayVertex));
                g_VideoDevice.UnlockVertexBuffer(displayBuffer_);
                displayDirty_ = false;
            }
        }
        if (displayBuffer_) {
            const Matrix previousWorld = g_VideoDevice.GetWorld();
            g_VideoDevice.SetWorld(Matrix::Identity());
            g_VideoDevice.SetTexture(0, nullptr);
            g_VideoDevice.SetRenderState(D3DRS_LIGHTING, 0);
            g_VideoDevice.SetStream(kDisplayFvf, displayBuffer_, sizeof(DisplayVertex));
            g_VideoDevice.DrawPrimitive(D3DPT_LINESTRIP, 0, uint32_t(count - 1));
            g_VideoDevice.SetWorld(previousWorld);
        }
    }
    const Vec3 offset = Offset();
    for (int i = 0; i < pointCount; ++i) {
        if (!IsPointShown(i)) {
            continue;
        }
        const Vec3 p = Point(i) + offset;
        D3DCOLOR colour = i == selectedPoint ? kSelectedMarker : (i % 3 == 0 ? kMainMarker : kHandleMarker);
        g_VideoDevice.DrawSphere(p.x, p.y, p.z, kMarkerSize, colour);
        if (i % 3 == 0 && points[i].UseTPoint) {
            const Vec3 t = points[i].Target() + offset;
            g_VideoDevice.DrawSphere(t.x, t.y, t.z, kMarkerSize, i == selectedTarget ? kSelectedMarker : kTargetMarker);
        }
    }
}
