#pragma once
// The terrain's pictures: the materials in "Textures/Terra/" (the black underlay "Black.bmp" that
// the blends rely on, meadow grass, heath, trodden earth and rock, all tiling at the terrain's 0.5
// repeats a cell), the worn-path decal in "Textures/Decals/" and the grass blades in
// "Textures/Grass/", both with alpha that reaches 0 at their borders.

#include "tools/scenic-mkdata/DemoData.h"
#include "tools/scenic-mkdata/DemoImage.h"

// The garden's grass: the terrain's meadow material and the ground mesh's picture are this one
// picture, so where the terrain takes over from the ground nothing changes but the lighting.
DemoImage MeadowGrass();

bool WriteDemoTerrainPictures(const DemoSink& write);
