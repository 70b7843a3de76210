#pragma once
// The editor's transform cursor: the handle drawn at the selected object with which the user
// moves, rotates and scales it by dragging. It works in world axes and edits only its own
// position, rotation and scale; the selected object puts its placement into it when selected
// and copies it back after every mouse event (TEditCursor).
//
// How the editor drives it: Reset and CreateBuffers once after the scene's set-up; SetMode when
// the transform mode changes; OnMouse once a frame while the pointer is over the 3D view;
// Draw(0.5) and then Draw(1.0) after the scene has drawn, while something is selected.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "math/Matrix.h"
#include "math/Vector.h"
#include "platform/gpu/D3D9Types.h"
#include "scene/TEditCursor.h"

struct TPointerRay;

// What one mouse event gives the cursor.
struct TCursorPointer {
    float x = 0.0f, y = 0.0f;  // normalised pointer position
    bool leftHeld = false;
    float deltaX = 0.0f, deltaY = 0.0f;  // mouse movement since the last event; degrees of turn
    Matrix view = Matrix::Identity();
    Matrix projection = Matrix::Identity();
};

// A line of the cursor's drawing, relative to the cursor's position.
struct TCursorLine {
    Vec3 from;
    Vec3 to;
    D3DCOLOR colour = 0;
};

class CTransformCursor : public TEditCursor {
public:
    enum Mode : int32_t { kMove = 0, kRotate = 1, kScale = 2 };
    static constexpr int kAxisSegments = 12;
    static constexpr int kRingPoints = 36;
    static constexpr int kTipLines = 18;
    static constexpr int kLineBufferVertices = 144;
    static constexpr int kRingBufferVertices = 72;
    static constexpr float kInitialSize = 5.0f;
    static constexpr float kSmallestScale = 0.01f;
    static constexpr D3DCOLOR kRingHighlight = 0xFFFFFF00;
    static constexpr D3DCOLOR kRingFar = 0xFF777777;

    // Move mode, identity rotation, unit scale, size 5, enabled, nothing under the pointer.
    void Reset() override;
    // The two line buffers of the drawing, through the buffer manager.
    void CreateBuffers();

    // Also ends a drag.
    void SetMode(int newMode);
    int Mode() const { return mode_; }

    // The frame's pointer with the device's view and projection and the input's mouse.
    void OnMouse(const float* pointer);
    void OnMouse(const TCursorPointer& pointer);

    // Intensity 0.5 draws through everything in front, 1.0 only where the cursor is seen.
    void Draw(float intensity);
    // What Draw draws for the current mode, flags and size.
    std::vector<TCursorLine> Lines(float intensity, const Matrix& view) const;

    // A handle is under the pointer or being dragged.
    bool IsDragging() const { return hit[0] || hit[1] || hit[2]; }

    // The handle of each axis is under the pointer, or is being dragged.
    bool hit[3] = {};
    // The left button was held at the previous event.
    bool dragging = false;
    // Handle length in world units, from the cursor's depth in the view.
    float size = kInitialSize;
    // The direction a drag on the x or z ring turns.
    float rotationSign = 1.0f;
    int lineBuffer = -1;
    int ringBuffer = -1;

private:
    void UpdateSize(const Matrix& viewProjection);
    void HitTest(const Matrix& viewProjection, const Matrix& view, float px, float py);
    void HitAxes(const Matrix& viewProjection, float px, float py);
    void HitRings(const Matrix& viewProjection, const Matrix& view, float px, float py);
    void DragOnPlanes(const TPointerRay& ray);
    void ApplyDrag(int axis, float delta);
    void Turn(const TCursorPointer& pointer);
    Vec3 RingOffset(int axis, int point) const;

    void AddAxisLines(std::vector<TCursorLine>& lines, float intensity) const;
    void AddTips(std::vector<TCursorLine>& lines, float intensity) const;
    void AddRings(std::vector<TCursorLine>& lines, float intensity, const Matrix& view) const;
    void DrawChunks(int buffer, int capacity, const std::vector<TCursorLine>& lines, size_t chunk);

    int mode_ = kMove;
    Vec3 lastHit_[3];
    bool lastHitValid_[3] = {};
};
