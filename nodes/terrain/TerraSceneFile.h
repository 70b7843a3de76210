#pragma once
// The terrain's own scene-file content, written in one place for the node and for the tools that
// make scenes: the user materials (the black underlay is never written), the grid with one cell
// of material and height per vertex in row-major order, then the fog.

#include <vector>

class TSceneWriter;
class TTerrainGrid;

struct TTerraFog {
    float r = 0.5f, g = 0.5f, b = 0.5f;
    float distance = 300.0f;
    bool on = true;
};

void WriteTerraProperties(TSceneWriter& writer, const std::vector<const char*>& userMaterials, const TTerrainGrid& grid,
                          const TTerraFog& fog);
