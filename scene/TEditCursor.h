#pragma once
// The part of the editor's transform cursor that nodes and modifiers see: they put their
// placement into it when selected and copy it back after the user dragged it. The editor's
// cursor derives from this and adds its modes, handles and drawing.

#include "math/Matrix.h"
#include "math/Vector.h"

class TEditCursor {
public:
    virtual ~TEditCursor() = default;

    // The state the scene set-up starts from.
    virtual void Reset()
    {
        enabled = true;
        scaleMode = 0;
        position = {0.0f, 0.0f, 0.0f};
        rotation = Matrix::Identity();
        scale = {1.0f, 1.0f, 1.0f};
    }

    bool enabled = true;
    // 0: uniform, 1: x and y separate (z follows x), 2: all three separate.
    int scaleMode = 0;
    Vec3 position{0.0f, 0.0f, 0.0f};
    Matrix rotation = Matrix::Identity();
    Vec3 scale{1.0f, 1.0f, 1.0f};
};
