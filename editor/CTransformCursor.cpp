/*
 * Turns pointer events into changes of the cursor's position, rotation or scale, and draws the
 * cursor as coloured line lists. OnMouse updates the on-screen size and picks a hit axis or ring
 * only while no drag is going on. It then either turns the rotation from mouse deltas, or moves or
 * scales along the hit axis by how far the pointer ray's meeting point with that axis's drag plane
 * has shifted. hit[] stays fixed through a drag, while lastHit_ and lastHitValid_ carry the
 * previous plane points from one event to the next. Lines are built relative to position and drawn
 * with a world translation to it, so CreateBuffers must have run before Draw.
 */
#include "editor/CTransformCursor.h"

#include <algorithm>
#include <cmath>

#include "app/CInput.h"
#include "app/CVideoDevice.h"
#include "editor/CursorGeometry.h"
#include "editor/RotationAngles.h"
#include "math/Scalar.h"
#include "media/mesh/CBufferManager.h"

namespace {

constexpr float kRingStep = 0.17453294f;  // 10 degrees
constexpr float kTipStep = 0.34906587f;   // 20 degrees
constexpr float kArrowLength = 1.5f;
constexpr float kTipBase = 1.25f;
constexpr float kTipRadius = 0.05f;
constexpr float kSquare = 0.5f;
constexpr float kDiagonal = 0.25f;
constexpr float kTurnPerDelta = 0.5f;

// The drag plane of each axis: its handle moves along the axis within that plane.
const Vec3 kDragPlaneNormals[3] = {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}};

D3DCOLOR Channel(float intensity) { return D3DCOLOR(UnitToByte(intensity)); }

// In ARGB order, axis 0 lands in the red byte (shift 16), axis 1 in green (shift 8) and axis 2 in
// blue (shift 0), always fully opaque.
D3DCOLOR AxisColour(int axis, float intensity) { return 0xFF000000u | (Channel(intensity) << (16 - 8 * axis)); }

// Red plus green at the same intensity, so a hit axis shows yellow.
D3DCOLOR Highlight(float intensity) { return 0xFF000000u | (Channel(intensity) << 16) | (Channel(intensity) << 8); }

float ViewDepth(const Vec3& point, const Matrix& view) { return Vec3TransformCoord(point, view).z; }

// The two axes other than `axis`, in order.
void OtherAxes(int axis, int& first, int& second)
{
    // Axis 0 gives 1 and 2, axis 1 gives 0 and 2, and axis 2 gives 0 and 1.
    first = axis == 0 ? 1 : 0;
    second = axis == 2 ? 1 : 2;
}

}  // namespace

void CTransformCursor::Reset()
{
    TEditCursor::Reset();
    mode_ = kMove;
    std::fill(std::begin(hit), std::end(hit), false);
    dragging = false;
    size = kInitialSize;
    rotationSign = 1.0f;
    // Clearing lastHitValid_ makes the first drag after a reset only record plane points instead
    // of moving by a stale difference.
    std::fill(std::begin(lastHitValid_), std::end(lastHitValid_), false);
}

void CTransformCursor::CreateBuffers()
{
    g_BufferManager.CreateVertices(lineBuffer, kStaticVertex, kLineBufferVertices);
    g_BufferManager.CreateVertices(ringBuffer, kStaticVertex, kRingBufferVertices);
}

void CTransformCursor::SetMode(int newMode)
{
    mode_ = newMode;
    // Ending any drag makes the next press record fresh plane points for the new mode.
    dragging = false;
}

// ---- the pointer ----------------------------------------------------------------------------

void CTransformCursor::OnMouse(const float* pointer)
{
    if (!pointer) {
        return;
    }
    TCursorPointer in;
    in.x = pointer[0];
    in.y = pointer[1];
    in.leftHeld = g_Input.MouseButton(0, CInput::kHeld);
    in.deltaX = g_Input.MouseDeltaX();
    in.deltaY = g_Input.MouseDeltaY();
    in.view = g_VideoDevice.GetView();
    in.projection = g_VideoDevice.GetProjection();
    OnMouse(in);
}

void CTransformCursor::OnMouse(const TCursorPointer& in)
{
    if (!enabled) {
        return;
    }
    const Matrix viewProjection = in.view * in.projection;
    UpdateSize(viewProjection);
    // Hit testing pauses during a drag, so the axis or ring taken at the press stays taken even
    // after the pointer leaves it.
    if (!dragging) {
        std::fill(std::begin(hit), std::end(hit), false);
        HitTest(viewProjection, in.view, in.x, in.y);
    }
    if (!in.leftHeld) {
        dragging = false;
        return;
    }
    if (mode_ == kRotate) {
        // Turn runs only on events after the press, when the deltas belong to the drag.
        if (dragging) {
            Turn(in);
        }
    } else {
        Matrix inverseView;
        if (!MatrixInverse(in.view, inverseView)) {
            // When the view cannot be inverted, the identity is used instead.
            inverseView = Matrix::Identity();
        }
        DragOnPlanes(PointerRay(in.x, in.y, inverseView, in.projection));
    }
    // The event of the press only records where the pointer met the planes.
    dragging = true;
}

void CTransformCursor::UpdateSize(const Matrix& m)
{
    // Applies column 2 of the view-projection matrix to position, giving the centre's clip-space z
    // before division. With size = |0.1 × (clipZ + 1)|, a clipZ of 9 gives size 1.
    const float clipZ = position.x * m(0, 2) + position.y * m(1, 2) + position.z * m(2, 2) + m(3, 2);
    size = std::fabs(0.1f * (clipZ + 1.0f));
}

void CTransformCursor::HitTest(const Matrix& viewProjection, const Matrix& view, float px, float py)
{
    if (mode_ == kRotate) {
        HitRings(viewProjection, view, px, py);
    } else {
        HitAxes(viewProjection, px, py);
    }
}

void CTransformCursor::HitAxes(const Matrix& viewProjection, float px, float py)
{
    // Each axis is tested in kAxisSegments pieces of length size / 8, so size 2 gives pieces 0.25
    // long. The first piece under the pointer marks its axis and ends the test, so at most one
    // axis is hit.
    const float step = size / 8.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const Vec3 unit = AxisUnit(axis);
        for (int i = 0; i < kAxisSegments; ++i) {
            const Vec3 p = position + unit * (float(i) * step);
            const Vec3 q = position + unit * (float(i + 1) * step);
            if (PointerOnSegment(p, q, viewProjection, px, py)) {
                hit[axis] = true;
                return;
            }
        }
    }
}

Vec3 CTransformCursor::RingOffset(int axis, int point) const
{
    // With u = (cos a + sin a)·size and v = (cos a − sin a)·size, u² + v² = 2·size², so every ring
    // point lies √2·size from the centre. At point 0, both u and v equal size.
    const float a = float(point) * kRingStep;
    const float u = (std::cos(a) + std::sin(a)) * size;
    const float v = (std::cos(a) - std::sin(a)) * size;
    switch (axis) {
    case 0: return {0.0f, u, v};
    case 1: return {u, 0.0f, v};
    default: return {u, v, 0.0f};
    }
}

void CTransformCursor::HitRings(const Matrix& viewProjection, const Matrix& view, float px, float py)
{
    const float centreDepth = ViewDepth(position, view);
    for (int axis = 0; axis < 3; ++axis) {
        for (int j = 0; j < kRingPoints; ++j) {
            const Vec3 a = position + RingOffset(axis, j);
            const Vec3 b = position + RingOffset(axis, (j + 1) % kRingPoints);
            // Only the half of the ring facing the camera can be taken.
            if (ViewDepth(a, view) >= centreDepth && ViewDepth(b, view) >= centreDepth) {
                continue;
            }
            if (!PointerOnSegment(a, b, viewProjection, px, py)) {
                continue;
            }
            hit[axis] = true;
            if (axis == 0) {
                // On the x ring, a segment reaching below the centre in z flips the turning
                // direction; the z ring does the same in x. The y ring keeps the previous sign,
                // which Turn does not use for y.
                rotationSign = (a.z < position.z || b.z < position.z) ? -1.0f : 1.0f;
            } else if (axis == 2) {
                rotationSign = (a.x < position.x || b.x < position.x) ? -1.0f : 1.0f;
            }
            return;
        }
    }
}

void CTransformCursor::DragOnPlanes(const TPointerRay& ray)
{
    Vec3 hits[3];
    bool valid[3] = {};
    for (int axis = 0; axis < 3; ++axis) {
        // All three planes pass through position, and each plane's normal lies across its own
        // axis. Moving along an axis therefore does not shift that axis's plane.
        valid[axis] = DragPlaneHit(ray, position, kDragPlaneNormals[axis], hits[axis]);
    }
    for (int axis = 0; axis < 3; ++axis) {
        // A plane the ray runs along gives no hit: the drag waits there, and starts again from
        // the next good hit instead of jumping to it.
        if (dragging && hit[axis] && valid[axis] && lastHitValid_[axis]) {
            // Only the hit axis changes, by the shift along that axis between the previous and the
            // current plane point. A previous hit at x 2.0 and a new one at 2.5 add 0.5.
            ApplyDrag(axis, Component(hits[axis], axis) - Component(lastHit_[axis], axis));
        }
        // Plane points are stored on every event, the press included, so the first moving event
        // already has a previous point.
        lastHitValid_[axis] = valid[axis];
        if (valid[axis]) {
            lastHit_[axis] = hits[axis];
        }
    }
}

void CTransformCursor::ApplyDrag(int axis, float delta)
{
    if (mode_ == kMove) {
        Component(position, axis) += delta;
        return;
    }
    // Scale: the y and z handles change the x scale unless their axes are scaled on their own.
    int target = 0;
    // With scaleMode 0, all three handles scale x. With 1, the y handle scales y while the z
    // handle still scales x. With 2, each handle scales its own axis.
    if (axis == 1 && scaleMode != 0) {
        target = 1;
    } else if (axis == 2 && scaleMode == 2) {
        target = 2;
    }
    float& value = Component(scale, target);
    // Scale is clamped so it never goes below kSmallestScale.
    value = std::max(value + delta, kSmallestScale);
}

void CTransformCursor::Turn(const TCursorPointer& in)
{
    if (hit[0]) {
        // Each unit of mouse delta turns by kTurnPerDelta, so a deltaY of 10 gives 5, negated when
        // rotationSign is −1. The x and z rings follow vertical movement and the y ring follows
        // horizontal movement.
        rotation = RotatedBy(rotation, kTurnPerDelta * in.deltaY * rotationSign, 0.0f, 0.0f);
    } else if (hit[1]) {
        rotation = RotatedBy(rotation, 0.0f, -kTurnPerDelta * in.deltaX, 0.0f);
    } else if (hit[2]) {
        rotation = RotatedBy(rotation, 0.0f, 0.0f, -kTurnPerDelta * in.deltaY * rotationSign);
    }
}

// ---- drawing --------------------------------------------------------------------------------

std::vector<TCursorLine> CTransformCursor::Lines(float intensity, const Matrix& view) const
{
    std::vector<TCursorLine> lines;
    if (mode_ == kRotate) {
        AddRings(lines, intensity, view);
    } else {
        AddAxisLines(lines, intensity);
        AddTips(lines, intensity);
    }
    return lines;
}

void CTransformCursor::AddAxisLines(std::vector<TCursorLine>& lines, float intensity) const
{
    const float square = kSquare * size;
    const float corner = (mode_ == kScale ? kDiagonal : kSquare) * size;
    auto axisLines = [&](int axis, D3DCOLOR colour) {
        int first = 0, second = 0;
        OtherAxes(axis, first, second);
        const Vec3 unit = AxisUnit(axis);
        // Each axis line runs from the tip at kArrowLength·size back to the origin, which becomes
        // position once Draw sets the world translation.
        lines.push_back({unit * (kArrowLength * size), Vec3{}, colour});
        for (int other : {first, second}) {
            // Move: the sides of the squares in the axis planes; scale: their diagonals.
            const Vec3 from = unit * square;
            const Vec3 to =
                mode_ == kScale ? unit * corner + AxisUnit(other) * corner : from + AxisUnit(other) * corner;
            lines.push_back({from, to, colour});
        }
    };
    for (int axis = 0; axis < 3; ++axis) {
        axisLines(axis, AxisColour(axis, intensity));
    }
    // Lines for hit axes are appended after the plain ones in the highlight colour, so they are
    // drawn later.
    for (int axis = 0; axis < 3; ++axis) {
        if (hit[axis]) {
            axisLines(axis, Highlight(intensity));
        }
    }
}

void CTransformCursor::AddTips(std::vector<TCursorLine>& lines, float intensity) const
{
    for (int axis = 0; axis < 3; ++axis) {
        int first = 0, second = 0;
        OtherAxes(axis, first, second);
        const Vec3 unit = AxisUnit(axis);
        const Vec3 tip = unit * (kArrowLength * size);
        for (int j = 0; j < kTipLines; ++j) {
            const float a = float(j) * kTipStep;
            const float u = (std::cos(a) + std::sin(a)) * kTipRadius * size;
            const float v = (std::cos(a) - std::sin(a)) * kTipRadius * size;
            // The kTipLines lines join the tip to a rim of radius √2·kTipRadius·size, placed
            // kTipBase·size along the axis.
            const Vec3 rim = unit * (kTipBase * size) + AxisUnit(first) * u + AxisUnit(second) * v;
            lines.push_back({tip, rim, AxisColour(axis, intensity)});
        }
    }
}

void CTransformCursor::AddRings(std::vector<TCursorLine>& lines, float intensity, const Matrix& view) const
{
    const float centreDepth = ViewDepth(position, view);
    for (int axis = 0; axis < 3; ++axis) {
        // Only the camera-facing half of a hit ring takes kRingHighlight; the far half is always
        // kRingFar.
        const D3DCOLOR facingColour = hit[axis] ? kRingHighlight : AxisColour(axis, intensity);
        for (int j = 0; j < kRingPoints; ++j) {
            // These are offsets without position, unlike HitRings, because Draw translates the
            // world to position.
            const Vec3 a = RingOffset(axis, j);
            const Vec3 b = RingOffset(axis, (j + 1) % kRingPoints);
            const bool facing =
                ViewDepth(position + a, view) < centreDepth || ViewDepth(position + b, view) < centreDepth;
            lines.push_back({a, b, facing ? facingColour : kRingFar});
        }
    }
}

void CTransformCursor::Draw(float intensity)
{
    gpu::Device* device = g_VideoDevice.Device();
    if (!enabled || !device) {
        return;
    }
    const Matrix view = g_VideoDevice.GetView();
    // Size is recomputed from the current camera, so the drawn cursor matches what the hit tests
    // use.
    UpdateSize(view * g_VideoDevice.GetProjection());
    const std::vector<TCursorLine> lines = Lines(intensity, view);

    // World, lighting, depth and texture stage states are saved here and restored afterwards, so
    // the rest of the frame draws with its own settings.
    const Matrix previousWorld = g_VideoDevice.GetWorld();
    const DWORD lighting = g_VideoDevice.GetRenderState(D3DRS_LIGHTING);
    const DWORD depthTest = g_VideoDevice.GetRenderState(D3DRS_ZENABLE);
    const DWORD colourOp = device->GetTextureStageState(0, D3DTSS_COLOROP);
    const DWORD colourArg = device->GetTextureStageState(0, D3DTSS_COLORARG1);
    g_VideoDevice.SetWorld(MatrixTranslation(position.x, position.y, position.z));
    g_VideoDevice.SetRenderState(D3DRS_LIGHTING, 0);
    // The dim pass shows through whatever stands in front of the cursor.
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, intensity < 1.0f ? 0 : depthTest);
    g_VideoDevice.SetTexture(0, nullptr);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Colour comes only from the vertex diffuse, with no texture bound.
    g_VideoDevice.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    if (mode_ == kRotate) {
        // Rings go out kRingPoints lines at a time, one ring per chunk when the buffer can hold
        // it.
        DrawChunks(ringBuffer, kRingBufferVertices, lines, kRingPoints);
    } else {
        DrawChunks(lineBuffer, kLineBufferVertices, lines, kLineBufferVertices / 2);
    }
    g_VideoDevice.SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_COLORARG1, colourArg);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, depthTest);
    g_VideoDevice.SetRenderState(D3DRS_LIGHTING, lighting);
    g_VideoDevice.SetWorld(previousWorld);
}

void CTransformCursor::DrawChunks(int buffer, int capacity, const std::vector<TCursorLine>& lines, size_t chunk)
{
    // Each line takes two vertices, so a chunk holds at most capacity / 2 lines. For example, 70
    // lines in chunks of 32 go out as 32, 32 and 6.
    chunk = std::min(chunk, size_t(capacity / 2));
    for (size_t first = 0; first < lines.size(); first += chunk) {
        const size_t count = std::min(chunk, lines.size() - first);
        auto* vertices = static_cast<StaticVertex*>(g_BufferManager.LockVertices(buffer));
        if (!vertices) {
            // If a lock fails, the remaining chunks are not drawn.
            return;
        }
        for (size_t i = 0; i < count; ++i) {
            const TCursorLine& line = lines[first + i];
            vertices[2 * i] = {line.from.x, line.from.y, line.from.z, 0.0f, 0.0f, 0.0f, line.colour, 0.0f, 0.0f};
            vertices[2 * i + 1] = {line.to.x, line.to.y, line.to.z, 0.0f, 0.0f, 0.0f, line.colour, 0.0f, 0.0f};
        }
        g_BufferManager.UnlockVertices(buffer);
        g_BufferManager.BindVertices(0, buffer);
        g_VideoDevice.DrawPrimitive(D3DPT_LINELIST, 0, uint32_t(count));
    }
}
