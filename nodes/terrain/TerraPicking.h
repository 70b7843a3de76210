#pragma once
// Finding the terrain under the editor's pointer: the pointer becomes a ray through the current
// view and projection, and both triangles of every cell (placed by the terrain's world matrix)
// are tested against it.

#include "math/Vector.h"

class TNode_Terra;

struct TTerraPick {
    bool hit = false;
    int column = -1;  // the hit cell's corner 00
    int row = -1;
    float distance = 0.0f;  // along the ray, world units
};

// The ray through the pointer (normalised x, y of the frame, y down) in world space: its origin
// on the near plane and its unit direction. False when the view cannot be inverted.
bool PointerRay(float pointerX, float pointerY, Vec3& origin, Vec3& direction);

// The nearest cell hit within `maxDistance` along the ray through the pointer.
TTerraPick PickTerraCell(const TNode_Terra& terrain, float pointerX, float pointerY, float maxDistance);
