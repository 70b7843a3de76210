#pragma once
// Cuts a converted object into pieces the engine can draw: an object's face groups index its
// vertex buffer with 16 bits, so one object holds at most 65 536 GPU vertices (one per distinct
// normal and texture coordinates a face corner picks from a vertex).

#include <cstddef>
#include <vector>

#include "media/mesh/TEMDWriter.h"

class ObjectSplitter {
public:
    explicit ObjectSplitter(size_t maxGpuVertices) : maxGpuVertices_(maxGpuVertices) {}

    // The GPU vertices the engine builds for `object` (the corners' distinct choices).
    static size_t GpuVertexCount(const TEmdFileObject& object);

    // `object` itself when it fits; otherwise pieces that each fit, taking the faces in order,
    // each face whole with the vertices it uses (weights included) and in a group of its own
    // group's material. The first piece keeps the name, the others add "_2", "_3", ...
    std::vector<TEmdFileObject> Split(const TEmdFileObject& object) const;

private:
    size_t maxGpuVertices_;
};
