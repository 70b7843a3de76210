/*
 * Generates the whole demo data tree by running each generator in turn through the one sink. The
 * && chain stops at the first failed write, so later files are skipped and false is returned.
 */
#include "tools/scenic-mkdata/DemoData.h"

#include "tools/scenic-mkdata/DemoBrushes.h"
#include "tools/scenic-mkdata/DemoMeshes.h"
#include "tools/scenic-mkdata/DemoScene.h"
#include "tools/scenic-mkdata/DemoSky.h"
#include "tools/scenic-mkdata/DemoSounds.h"
#include "tools/scenic-mkdata/DemoSprites.h"
#include "tools/scenic-mkdata/DemoTerrainPictures.h"
#include "tools/scenic-mkdata/DemoTextures.h"
#include "tools/scenic-mkdata/ShellPictures.h"

bool WriteDemo(const TEmdFile& walker, const TEmdFile& flag, const DemoSink& write)
{
    // Built once, because both the mesh files and the scene file read this same list.
    const std::vector<DemoMesh> meshes = BuildDemoMeshes(walker, flag);
    return WriteDemoTextures(write) && WriteDemoSprites(write) && WriteDemoSky(write) &&
           WriteDemoMeshes(meshes, write) && WriteDemoSounds(write) && WriteShellPictures(write) &&
           WriteDemoTerrainPictures(write) && WriteDemoBrushes(write) && WriteDemoScene(meshes, write);
}
