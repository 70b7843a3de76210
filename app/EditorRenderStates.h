#pragma once
// The device states both editors start every frame from, and their projection.

class CVideoDevice;

// Sets the editors' blend, fog, texture-stage, sampler and shading states, world := identity,
// and a projection from near 0.05 to far 300 with the given fields of view (radians).
void SetEditorRenderStates(CVideoDevice& video, float horizontalFov, float verticalFov);
