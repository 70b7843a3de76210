#pragma once
// What both seas share in laying their tiles round the camera.

#include "math/Matrix.h"
#include "scene/TValueContainer.h"

namespace water {

// The animated water list both seas lay on their tiles when there are no shaders.
constexpr const char* kWaterList = "water.ifl";
constexpr const char* kWaterFolder = "Data/Textures/Water2/";

void SetFile(TFileReference& file, const char* name, const char* folder);

// Whether a square tile of `side` units (from its local origin along +x and +z), placed by
// `tile`, can show in the current view; its surface may stray `reach` units from the square
// in every direction.
bool TileInView(const Matrix& tile, float side, float reach);

}  // namespace water
