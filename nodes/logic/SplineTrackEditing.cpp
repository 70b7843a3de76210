// Editing the track in the editor: points, loop, targets, picking and the gizmo.
#include "nodes/logic/SplineTrack.h"

#include "app/CVideoDevice.h"
#include "scene/TEditCursor.h"

// ---- editing -----------------------------------------------------------------------------

void SplineTrack::RestartOwnState() { Start(0); }

bool SplineTrack::IsPointShown(int index) const
{
    if (index < 0 || index >= pointCount) {
        return false;
    }
    if (Loped && index == pointCount - 1 && pointCount > 1) {
        return false;
    }
    switch (index % 3) {
    case 1: return !points[index - 1].autoGenTangent;
    case 2: {
        int owner = index + 1;
        if (Loped && owner == pointCount - 1) {
            owner = 0;
        }
        return owner >= pointCount || !points[owner].autoGenTangent;
    }
    default: return true;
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
