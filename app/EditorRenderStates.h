#pragma once
// The device states both editors start every frame from, and their projection.

#include "math/Matrix.h"

class CVideoDevice;

// The editors' projection: near 0.05, far 300, the given horizontal and vertical fields of view
// (radians).
Matrix EditorProjection(float horizontalFov, float verticalFov);

// Sets the editors' blend, fog, texture-stage, sampler and shading states, world := identity,
// and the editors' projection (EditorProjection).
void SetEditorRenderStates(CVideoDevice& video, float horizontalFov, float verticalFov);
