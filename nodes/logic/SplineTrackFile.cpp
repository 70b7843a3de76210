// The track in the scene file.
#include "nodes/logic/SplineTrack.h"

#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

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
