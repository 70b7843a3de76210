// What the terrain costs: building the lists of a 129 x 129 grid painted with four materials in
// patches (the work of every brush step in the editor, which keeps the lists' storage), and a frame of that terrain on the
// offscreen 800x600 device seen over its hills, counted in triangles drawn per second (each
// triangle of the base drawn twice, for light and fog, plus the material lists), without and with
// a layer of grass on the slopes before the camera. Each frame ends when GL has finished it.
//
// Runs offscreen unless SDL_VIDEODRIVER says otherwise, in the build's data tree.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "OffscreenEngine.h"
#include "nodes/logic/CameraProjection.h"
#include "nodes/terrain/TNode_GFX_TerraGrass.h"
#include "nodes/terrain/TNode_Terra.h"
#include "platform/Paths.h"
#include "scene/TNode_GFX.h"
#include "scene/TTypeRegistry.h"

namespace {

constexpr int kSide = 129;
constexpr int kMaterials = 4;
constexpr float kExtent = 256.0f;

// Rolling hills, and materials in patches that change every few cells: most cells blend.
void Paint(TTerrainGrid& grid)
{
    grid.Rebuild(kExtent, kExtent, kSide, kSide);
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            TTerraVertex& v = grid.At(column, row);
            v.y = 6.0f * std::sin(v.x * 0.05f) * std::cos(v.z * 0.04f) + 2.0f * std::sin(v.x * 0.13f + v.z * 0.11f);
            v.TextIndex =
                1 + int(std::fabs(std::sin(float(column) * 0.37f) + std::cos(float(row) * 0.29f)) * 1.6f) % kMaterials;
        }
    }
}

void BM_BuildTerrainLists(benchmark::State& state)
{
    TTerrainGrid grid;
    Paint(grid);
    size_t triangles = 0;
    TTerraSplat splat;
    for (auto _ : state) {
        BuildTerraSplat(grid, grid.VertexNormals(), kMaterials + 1, TTerraCells{0, 0, grid.CellsX(), grid.CellsZ()},
                        splat);
        triangles = splat.base.size() / 3;
        benchmark::DoNotOptimize(splat.base.data());
    }
    state.counters["triangles/s"] =
        benchmark::Counter(double(triangles) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuildTerrainLists)->Unit(benchmark::kMillisecond);

struct Rig {
    OffscreenEngine engine;
    TNode_Terra* terrain = nullptr;
    TNode_GFX_TerraGrass* grass = nullptr;
    bool ready = false;

    bool Open()
    {
        if (::chdir(MORVEL_RUN_DIR) != 0 || !engine.Open("terrain bench", 800, 600, true)) {
            return false;
        }
        InstallDefaultProjection();
        g_VideoDevice.SetView(MatrixLookAtLH({-100.0f, 30.0f, -100.0f}, {0.0f, 0.0f, 0.0f}, {0, 1, 0}));
        terrain = static_cast<TNode_Terra*>(g_TypeRegistry.CreateNode("Terrain"));
        terrain->SetName("Hills");
        // The build's own materials, whatever they are called.
        for (const std::string& file : platform::ListFiles("Data/Textures/Terra", "*")) {
            if (terrain->MaterialCount() <= kMaterials && file != TNode_Terra::kBlackMaterial) {
                terrain->AddMaterial(file.c_str());
            }
        }
        while (terrain->MaterialCount() <= kMaterials) {
            terrain->AddMaterial("missing.jpg");
        }
        Paint(terrain->grid);
        terrain->RebuildMesh();
        g_Scene.AddNode(terrain);
        ready = true;
        return true;
    }

    // Three clumps a vertex within 40 units of the point the camera looks past.
    void PlantGrass()
    {
        if (grass) {
            return;
        }
        grass = static_cast<TNode_GFX_TerraGrass*>(g_TypeRegistry.CreateGfx("Grass"));
        terrain->modifiers.push_back(grass);
        grass->AttachTo(terrain);
        const std::vector<std::string> pictures = platform::ListFiles("Data/Textures/Grass", "*");
        const int layer = grass->AddLayer(pictures.empty() ? "missing.tga" : pictures.front().c_str());
        TTerraGrassLayer& painted = grass->layers[size_t(layer)];
        for (int row = 0; row < kSide; ++row) {
            for (int column = 0; column < kSide; ++column) {
                const TTerraVertex& v = terrain->grid.At(column, row);
                const bool near = std::hypot(v.x + 60.0f, v.z + 60.0f) < 40.0f;
                painted.intensity[size_t(terrain->grid.Index(column, row))] = near ? 3 : 0;
            }
        }
        grass->RebuildLayer(layer);
    }

    // Triangles one frame draws.
    int Triangles() const
    {
        // All of them, though blocks out of view are left out.
        int triangles = 0;
        for (const TTerraChunk& chunk : terrain->Chunks()) {
            triangles += 2 * chunk.baseTriangles;
            for (const TTerraChunk::MaterialBuffer& m : chunk.materials) {
                triangles += m.solidTriangles + m.blendedTriangles;
            }
        }
        if (grass) {
            for (const TTerraGrassLayer& layer : grass->layers) {
                triangles += layer.triangles;
            }
        }
        return triangles;
    }

    void Frame() { engine.PlayFrame(1.0f / 60.0f); }
};

Rig& TheRig()
{
    static Rig rig;
    static bool opened = rig.Open();
    (void)opened;
    return rig;
}

void BM_TerrainFrame(benchmark::State& state)
{
    Rig& rig = TheRig();
    if (!rig.ready) {
        state.SkipWithError("no device or no data tree in " MORVEL_RUN_DIR);
        return;
    }
    if (state.range(0) != 0) {
        rig.PlantGrass();
    }
    // Shaders, textures and buffers reach the device over the first frames.
    for (int i = 0; i < 10; ++i) {
        rig.Frame();
    }
    for (auto _ : state) {
        rig.Frame();
    }
    state.counters["triangles"] = double(rig.Triangles());
    state.counters["triangles/s"] =
        benchmark::Counter(double(rig.Triangles()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TerrainFrame)->ArgName("grass")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
