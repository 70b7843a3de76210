// The handles and the editor display of the track.
#include "nodes/logic/SplineTrack.h"

#include <cstring>

#include "app/CVideoDevice.h"

namespace {

// Matches DisplayVertex: a position followed by a diffuse colour.
constexpr DWORD kDisplayFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
// Colours of the editor display.
constexpr D3DCOLOR kHandleLine = 0xFFFFFF00;
constexpr D3DCOLOR kTargetLine = 0xFFFF0000;
constexpr D3DCOLOR kCurveLine = 0xFFFFFFFF;
constexpr D3DCOLOR kSelectedMarker = 0xAAFF00FF;
constexpr D3DCOLOR kMainMarker = 0xAA00FFFF;
constexpr D3DCOLOR kHandleMarker = 0xAA00FF00;
constexpr D3DCOLOR kTargetMarker = 0xAAFF0000;

SplineTrack::DisplayVertex Vertex(const Vec3& p, D3DCOLOR colour) { return {p.x, p.y, p.z, colour}; }

}  // namespace

// ---- rebuild -----------------------------------------------------------------------------

void SplineTrack::Rebuild()
{
    // With fewer than two points there are no segments, lengths or display vertices, and an empty
    // display draws no line strip.
    if (pointCount < 2) {
        segmentCount = 0;
        for (float& length : segmentLengths) {
            length = 0.0f;
        }
        display_.clear();
        displayDirty_ = true;
        return;
    }
    // Only whole segments count: 7, 8 or 9 points all give 2 segments, and the trailing points
    // belong to none.
    segmentCount = (pointCount - 1) / 3;
    // Handles are placed before the lengths are measured, since the curve and its length depend on
    // them.
    GenerateHandles();
    for (int s = 0; s < segmentCount; ++s) {
        float length = 0.0f;
        Vec3 previous = Curve(s, 0.0f);
        // A length is the sum of kChords straight chords, the same walk Advance uses, so a
        // distance equal to the stored length lands on the segment's end.
        for (int k = 1; k <= kChords; ++k) {
            const Vec3 next = Curve(s, float(k) / float(kChords));
            length += Vec3Length(next - previous);
            previous = next;
        }
        segmentLengths[s] = length;
    }
    // Unused entries are zeroed so nothing remains from a longer track.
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
    // A single segment puts its automatic handles a third of the way along the straight line
    // between its ends: from (0, 0, 0) to (3, 0, 0) they land at 0.99 and 2.01 on x.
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
        // An automatic main point's handles lie along the line from its previous main point to its
        // next, each 0.33 of the distance to that neighbour. For the first point, the previous one
        // is the first main point of the last segment.
        const Vec3 prev = i == 0 ? Point(3 * (segmentCount - 1)) : Point(c - 3);
        const Vec3 d = Vec3Normalize(next - prev);
        points[c + 1].SetPosition(centre + d * (0.33f * Vec3Length(next - centre)));
        if (i > 0) {
            points[c - 1].SetPosition(centre - d * (0.33f * Vec3Length(prev - centre)));
        } else if (Loped) {
            // In a loop, the first point's incoming handle is the last segment's incoming handle,
            // point 3 × segmentCount - 1.
            points[3 * segmentCount - 1].SetPosition(centre - d * (0.33f * Vec3Length(prev - centre)));
        }
    }
    // On an open track, point 0's outgoing handle is redone to aim at point 2, and the last main
    // point's incoming handle aims at point last - 2; each is placed at 0.85 of the distance to
    // that point.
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
    // Each segment adds 5 fan vertices, 50 curve samples and 3 closing vertices, the 58 of
    // kDisplayVerticesPerSegment.
    display_.reserve(size_t(segmentCount) * kDisplayVerticesPerSegment);
    const Vec3 offset = Offset();
    for (int s = 0; s < segmentCount; ++s) {
        const int c = s * 3;
        const TrackPoint& start = points[c];
        const TrackPoint& end = points[c + 3];
        const Vec3 main = start.Position() + offset;
        // An automatic handle is drawn as a zero-length line at its main point, and a missing
        // target collapses the same way.
        const Vec3 out = start.autoGenTangent ? main : Point(c + 1) + offset;
        const Vec3 target = start.UseTPoint ? start.Target() + offset : main;
        // Each fan line is drawn out and back; the way back carries the line's colour at both
        // ends, so it covers the blend the way out had.
        display_.push_back(Vertex(main, kHandleLine));
        display_.push_back(Vertex(out, kHandleLine));
        display_.push_back(Vertex(main, kHandleLine));
        display_.push_back(Vertex(target, kTargetLine));
        display_.push_back(Vertex(main, kTargetLine));
        // Samples run over j/49, so t = 0 and t = 1 are both included and the curve joins the main
        // points at each end.
        for (int j = 0; j < 50; ++j) {
            display_.push_back(Vertex(Curve(s, float(j) / 49.0f), kCurveLine));
        }
        const Vec3 endMain = end.Position() + offset;
        const Vec3 in = end.autoGenTangent ? endMain : Point(c + 2) + offset;
        // The trip out to the incoming handle and back leaves the strip on the end main point,
        // where the next segment's vertices begin.
        display_.push_back(Vertex(endMain, kHandleLine));
        display_.push_back(Vertex(in, kHandleLine));
        display_.push_back(Vertex(endMain, kHandleLine));
    }
    // The vertex list changed, so the GPU buffer must be uploaded again.
    displayDirty_ = true;
}

void SplineTrack::ReleaseDisplayBuffer()
{
    if (displayBuffer_) {
        g_VideoDevice.ReleaseBuffer(displayBuffer_);
        displayBuffer_ = nullptr;
    }
    // Zero capacity makes the next DrawEditor create a fresh buffer.
    displayCapacity_ = 0;
}

// ---- editor display ----------------------------------------------------------------------

void SplineTrack::DrawEditor()
{
    gpu::Device* device = g_VideoDevice.Device();
    if (!device) {
        return;
    }
    const int count = int(display_.size());
    // A line strip needs at least two vertices.
    if (count >= 2) {
        // The buffer is recreated only when it is missing or too small, so a shrinking display
        // keeps using the larger one.
        if (!displayBuffer_ || displayCapacity_ < count) {
            ReleaseDisplayBuffer();
            displayBuffer_ = g_VideoDevice.CreateVertexBuffer(uint32_t(count), sizeof(DisplayVertex), kDisplayFvf);
            displayCapacity_ = displayBuffer_ ? count : 0;
            displayDirty_ = true;
        }
        if (displayBuffer_ && displayDirty_) {
            // If the lock fails, the flag stays set and the upload is tried again on the next
            // draw.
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
            // The whole display is one strip of count - 1 lines. Its vertices already include the
            // offset, so the world is identity, and the caller's world is put back afterwards.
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
        // The selected point takes its own colour over the main or handle colour; main points are
        // those whose index is a multiple of 3.
        D3DCOLOR colour = i == selectedPoint ? kSelectedMarker : (i % 3 == 0 ? kMainMarker : kHandleMarker);
        g_VideoDevice.DrawSphere(p.x, p.y, p.z, kMarkerSize, colour);
        // A main point that uses a target also gets a marker there. selectedTarget is compared
        // with the main point's own index.
        if (i % 3 == 0 && points[i].UseTPoint) {
            const Vec3 t = points[i].Target() + offset;
            g_VideoDevice.DrawSphere(t.x, t.y, t.z, kMarkerSize, i == selectedTarget ? kSelectedMarker : kTargetMarker);
        }
    }
}
