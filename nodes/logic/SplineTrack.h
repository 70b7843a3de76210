#pragma once
// The path that camera tracks, track nodes, track modifiers and the scene controller share: a
// chain of cubic Bezier segments through main points, each with its own speed, pause, turning
// rate, optional look-at target and optional fixed orientation. A follower's progress lives in
// its own TrackState, so one track carries any number of followers: the follower's state is
// copied into `state` before Start or Advance and copied back afterwards. The track also holds
// the editing operations and the editor's drawing of the path.

#include <cstdint>
#include <vector>

#include "math/Matrix.h"
#include "math/Quaternion.h"
#include "math/Vector.h"
#include "platform/gpu/D3D9Types.h"

class TEditCursor;
class TSceneElement;
class TSceneWriter;
namespace gpu {
class VertexBuffer;
}

// One point of a track. Index 3k is a main point (the path passes through it), 3k+1 its outgoing
// handle, 3k+2 the incoming handle of main point 3k+3. Speed, pause, target, flags and
// quaternion only mean something on main points.
struct TrackPoint {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float qx = 0.0f, qy = 0.0f, qz = 0.0f, qw = 1.0f;
    float FreezeTime = 0.0f;
    bool UseTPoint = false;
    float tx = 0.0f, ty = 0.0f, tz = 0.0f;
    float Speed = 2.0f;
    float RotSpeed = 1.0f;
    bool autoGenTangent = false;
    bool useRotation = false;

    Vec3 Position() const { return {x, y, z}; }
    void SetPosition(const Vec3& p)
    {
        x = p.x;
        y = p.y;
        z = p.z;
    }
    Vec3 Target() const { return {tx, ty, tz}; }
    Quaternion Rotation() const { return {qx, qy, qz, qw}; }
};

// A follower's progress along a track.
struct TrackState {
    Vec3 position{0.0f, 0.0f, 0.0f};  // offset included
    float yaw = 0.0f;                 // degrees, from +X towards +Z
    float pitch = 0.0f;               // degrees, positive up
    Quaternion orientation{};
    float speed = 0.0f;
    float distance = 0.0f;  // arc length travelled in the current segment
    int32_t segment = 0;
    bool ended = false;    // this Advance wrapped from the last segment to segment 0
    float freeze = 0.0f;   // pause left, seconds
    int32_t reached = -1;  // segment entered by this Advance, -1 when no main point was passed
};

class SplineTrack {
public:
    static constexpr int kMaxPoints = 150;
    static constexpr int kMaxSegments = (kMaxPoints - 1) / 3;
    // Chords per segment for lengths and the arc-length walk.
    static constexpr int kChords = 150;
    static constexpr int kDisplayVerticesPerSegment = 58;
    static constexpr float kMarkerSize = 0.25f;

    // Editor display vertex: position and colour.
    struct DisplayVertex {
        float x, y, z;
        D3DCOLOR colour;
    };

    SplineTrack();
    ~SplineTrack();
    // A copy gets its own display buffer and no gizmo.
    SplineTrack(const SplineTrack& other);
    SplineTrack& operator=(const SplineTrack& other);

    // ---- follower -----------------------------------------------------------------------
    void Start(int segment);
    void Advance(float seconds);
    // The same on a follower's own state (loaded into `state`, stored back).
    void Start(TrackState& follower, int segment);
    void Advance(TrackState& follower, float seconds);

    // ---- scene file ---------------------------------------------------------------------
    void Save(TSceneWriter& writer) const;
    void Load(const TSceneElement& element);

    // Segment count, automatic handles, lengths and the display vertices.
    void Rebuild();

    // ---- editing ------------------------------------------------------------------------
    void InsertPoint(float x, float y, float z);
    void DeletePoint();
    void ToggleLoop();
    void SetSelectedPosition(float x, float y, float z);
    void MoveSelectedBy(float dx, float dy, float dz);
    void SetTarget(float x, float y, float z);
    void ToggleUseTPoint();
    void ToggleAutoTangent();
    void ToggleUseRotation();
    void ApplySpeedToAll();
    // mx, my: the pointer in window coordinates normalised to 0..1; the device's current view
    // and projection.
    void PickPoint(float mx, float my);
    void PickPoint(float mx, float my, const Matrix& viewProjection);
    void SyncGizmo(TEditCursor* gizmo);
    void ApplyGizmo(TEditCursor* gizmo);
    void DrawEditor();

    // ---- queries ------------------------------------------------------------------------
    int PointCount() const { return pointCount; }
    int SegmentCount() const { return segmentCount; }
    float SegmentLength(int segment) const;
    Vec3 Offset() const { return {offset_x, offset_y, offset_z}; }
    // Segment s at t, offset included.
    Vec3 Evaluate(int segment, float t) const;
    bool IsMainPoint(int index) const { return index >= 0 && index % 3 == 0 && index < pointCount; }
    // Whether the editor shows and picks this point (handles of automatic main points and the
    // closing point of a loop are hidden).
    bool IsPointShown(int index) const;
    // The editor display as rebuilt last: 58 vertices per segment.
    const std::vector<DisplayVertex>& DisplayVertices() const { return display_; }
    // Heading of a direction in degrees: yaw from +X towards +Z in [0, 360), pitch up.
    static void Heading(const Vec3& direction, float& yaw, float& pitch);

    // ---- fields -------------------------------------------------------------------------
    float offset_x = 0.0f, offset_y = 0.0f, offset_z = 0.0f;
    bool Loped = false;
    int32_t pointCount = 1;
    TrackPoint points[kMaxPoints];
    float segmentLengths[kMaxSegments + 1] = {};
    int32_t segmentCount = 0;
    int32_t selectedPoint = 0;
    int32_t selectedTarget = -1;
    TEditCursor* gizmo = nullptr;
    TrackState state;

private:
    Vec3 Point(int index) const { return points[index].Position(); }
    Vec3 Curve(int segment, float t) const;
    void GenerateHandles();
    void BuildDisplay();
    void ReleaseDisplayBuffer();
    // Moves the selected point by delta with the handle rules of MoveSelectedBy.
    void MoveSelected(const Vec3& delta);
    // Puts the last main point onto point 0 and mirrors its incoming handle from point 1.
    void CloseLoop();
    // Restarts the track's own follower after an edit.
    void RestartOwnState();
    void Turn(float t, float seconds);
    void Orient();

    std::vector<DisplayVertex> display_;
    gpu::VertexBuffer* displayBuffer_ = nullptr;
    bool displayDirty_ = true;
    int displayCapacity_ = 0;
};
