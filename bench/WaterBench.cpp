// What the water costs: the ocean's wave simulation a frame (the spectrum's step and inverse
// FFTs, then the 33 x 33 grid read out as the vertex buffer takes it), the normal map's noise
// on the processor and its whole regeneration on the device (noise, upload, Sobel pass), and a
// frame of each sea on the offscreen 800x600 device, seen from a little above the water towards
// the horizon with a mirrored model before it (reflection pass included). Each device frame
// ends when GL has finished it.
//
// Runs offscreen unless SDL_VIDEODRIVER says otherwise, in the build's data tree.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "OffscreenEngine.h"
#include "nodes/logic/CameraProjection.h"
#include "nodes/objects/TNode_Model.h"
#include "nodes/water/TNode_FlatOcean.h"
#include "nodes/water/TNode_Ocean.h"
#include "nodes/water/TNormalMapGen.h"
#include "nodes/water/TOceanWaves.h"
#include "nodes/water/TWaterNoise.h"
#include "scene/TNode_GFX.h"
#include "scene/TTypeRegistry.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_OceanWaves(benchmark::State& state)
{
    TOceanWaves waves;
    for (auto _ : state) {
        waves.Step(kFrame, 0.4f, 0.25f);
        for (int i = 0; i < TOceanWaves::kGrid; ++i) {
            for (int j = 0; j < TOceanWaves::kGrid; ++j) {
                benchmark::DoNotOptimize(waves.GridAt(i, j, 0.25f));
            }
        }
    }
}
BENCHMARK(BM_OceanWaves)->Unit(benchmark::kMicrosecond);

void BM_WaterNoise(benchmark::State& state)
{
    TWaterNoise noise;
    double time = 0.0;
    for (auto _ : state) {
        time += kFrame * 1.4;
        noise.Regenerate(time, 0.607f, 1.27f, 8);
        benchmark::DoNotOptimize(noise.Heights().data());
    }
}
BENCHMARK(BM_WaterNoise)->Unit(benchmark::kMicrosecond);

struct Rig {
    OffscreenEngine engine;
    TNode* seas[2] = {};
    std::unique_ptr<TNormalMapGen> normalMap;
    bool ready = false;

    bool Open()
    {
        if (::chdir(MORVEL_RUN_DIR) != 0 || !engine.Open("water bench", 800, 600, true)) {
            return false;
        }
        InstallDefaultProjection();
        g_VideoDevice.SetView(MatrixLookAtLH({0.0f, 6.0f, 0.0f}, {0.0f, 2.0f, 40.0f}, {0, 1, 0}));
        const char* types[2] = {"Ocean", "FlatOcean"};
        for (int kind = 0; kind < 2; ++kind) {
            seas[kind] = g_TypeRegistry.CreateNode(types[kind]);
            seas[kind]->SetName(types[kind]);
            g_Scene.AddNode(seas[kind]);
        }
        // Something for both mirrors: the demo's temple, before the camera.
        auto* temple = static_cast<TNode_Model*>(g_TypeRegistry.CreateNode("Model"));
        temple->SetName("Temple");
        std::snprintf(temple->FileName, sizeof temple->FileName, "temple.emd");
        std::snprintf(temple->Techique, sizeof temple->Techique, "Phong_NM_A07");
        temple->position = {0.0f, 2.0f, 30.0f};
        temple->scale = {6.0f, 6.0f, 6.0f};
        temple->LoadMesh();
        g_Scene.AddNode(temple);
        TNode_GFX* reflection = g_TypeRegistry.CreateGfx("Reflection");
        temple->modifiers.push_back(reflection);
        reflection->AttachTo(temple);
        normalMap = std::make_unique<TNormalMapGen>();
        ready = true;
        return true;
    }

    // 0: neither sea, 1: the ocean, 2: the flat ocean.
    void Show(int sea)
    {
        for (int k = 0; k < 2; ++k) {
            seas[k]->SetVisible(k + 1 == sea);
        }
    }
};

Rig& TheRig()
{
    static Rig rig;
    static bool opened = rig.Open();
    (void)opened;
    return rig;
}

void BM_NormalMapRegenerate(benchmark::State& state)
{
    Rig& rig = TheRig();
    if (!rig.ready) {
        state.SkipWithError("no device or no data tree in " MORVEL_RUN_DIR);
        return;
    }
    for (auto _ : state) {
        rig.normalMap->Advance(kFrame);
        rig.normalMap->Regenerate();
        rig.engine.Finish();
    }
}
BENCHMARK(BM_NormalMapRegenerate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SeaFrame(benchmark::State& state)
{
    Rig& rig = TheRig();
    if (!rig.ready) {
        state.SkipWithError("no device or no data tree in " MORVEL_RUN_DIR);
        return;
    }
    rig.Show(int(state.range(0)));
    // Shaders, textures and buffers reach the device over the first frames.
    for (int i = 0; i < 10; ++i) {
        rig.engine.PlayFrame(kFrame);
    }
    for (auto _ : state) {
        rig.engine.PlayFrame(kFrame);
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// sea 0: the temple alone, for the seas' own cost; 1: the ocean; 2: the flat ocean.
BENCHMARK(BM_SeaFrame)->ArgName("sea")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
