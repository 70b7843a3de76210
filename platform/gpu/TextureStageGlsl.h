#pragma once
// GLSL for the texture-stage operations, shared by the device's fixed-function programs and by
// effect passes whose pixels run on the stages. The expression reads the registers `diffuse`,
// `specular`, `current` and `tex` (vec4) and the uniform `uTextureFactor`, which the program
// around it declares.

#include <string>

#include "platform/gpu/D3D9Types.h"

namespace gpu {

// The colour (vec3) or, with `alpha`, the alpha (float) one stage operation computes.
std::string TextureStageExpression(DWORD op, DWORD arg1, DWORD arg2, bool alpha);

}  // namespace gpu
