/*
 * Writes the terrain's scene-file properties in a fixed order: one Material element per user
 * material name, the grid sizes and counts, one LandCell per vertex, then the fog colour, distance
 * and switch.
 */
#include "nodes/terrain/TerraSceneFile.h"

#include "nodes/terrain/TTerrainGrid.h"
#include "scene/TSceneWriter.h"

void WriteTerraProperties(TSceneWriter& writer, const std::vector<const char*>& userMaterials, const TTerrainGrid& grid,
                          const TTerraFog& fog)
{
    for (const char* material : userMaterials) {
        writer.BeginElement("Material");
        writer.WriteText("TexName", material);
        writer.EndElement("Material");
    }
    writer.WriteFloat("sizeX", grid.sizeX);
    writer.WriteFloat("sizeZ", grid.sizeZ);
    writer.WriteInt("NumX", grid.NumX);
    writer.WriteInt("NumZ", grid.NumZ);
    // Only each vertex's material index and height y are written; x and z are not.
    for (const TTerraVertex& v : grid.vertices) {
        writer.BeginElement("LandCell");
        writer.WriteInt("TextIndex", v.TextIndex);
        writer.WriteFloat("Height", v.y);
        writer.EndElement("LandCell");
    }
    writer.WriteFloat("fgR1", fog.r);
    writer.WriteFloat("fgG1", fog.g);
    writer.WriteFloat("fgB1", fog.b);
    writer.WriteFloat("fgDistance", fog.distance);
    writer.WriteBool("isFogged", fog.on);
}
