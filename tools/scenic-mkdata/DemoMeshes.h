#pragma once
// The garden's meshes in Meshes/: ground, sky, temple, path, trees, rocks, lanterns and
// the dressed walker and banner, each with the pictures of DemoTextures as its materials.

#include <string>
#include <vector>

#include "media/mesh/TEMDWriter.h"
#include "tools/scenic-mkdata/DemoData.h"

struct DemoMesh {
    std::string file;  // name in Meshes/
    TEmdFile emd;
};

// Every mesh of the garden, and dressed copies of the walker and the flag (their materials
// given pictures; geometry, skeleton and object order kept, so their clips still fit).
std::vector<DemoMesh> BuildDemoMeshes(const TEmdFile& walker, const TEmdFile& flag);

bool WriteDemoMeshes(const std::vector<DemoMesh>& meshes, const DemoSink& write);
