#pragma once
// Vertex buffers of the terrain's meshes, rewritten whenever a mesh is cut again: made on first
// use and grown (never shrunk) when a mesh outgrows them, so editing does not keep remaking them.

#include <initializer_list>
#include <vector>

#include "media/mesh/CBufferManager.h"

// Writes `lists` one after the other into `buffer`; `capacity` is its size in vertices. Returns
// the vertices written: 0 when there are none or the buffer cannot be written.
int WriteGrowingVertices(int& buffer, int& capacity, std::initializer_list<const std::vector<StaticVertex>*> lists);
