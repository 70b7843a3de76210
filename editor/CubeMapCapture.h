#pragma once
// Ctrl+J in the editor: the scene as seen from the camera's place in all six directions, saved
// as a cube map (a DDS file) that sky boxes and reflections can use. Editor-only drawings are
// left out.

#include <string>

#include "math/Vector.h"

class TScene;

// Draws `scene` from `eye` into the six faces (+X, -X, +Y, -Y, +Z, -Z) of a 256 x 256 cube and
// writes it to `path`. The device's view, projection, viewport and render targets are as they
// were afterwards. False when the cube could not be made or written.
bool CaptureCubeMap(TScene& scene, const Vec3& eye, const std::string& path);
