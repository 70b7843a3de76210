// What point-light flares cost a frame on the offscreen 800x600 device: a frame of the scene with
// no flare against one with 16 flares, each measuring its occlusion twice a frame. The queries'
// answers are read without waiting, so the 16 flares must add their drawing and nothing like a
// wait for the device per flare. Each frame ends when GL has finished it (an occlusion query
// waited on), so the figures include the rasteriser's work.
//
// Runs offscreen unless SDL_VIDEODRIVER says otherwise, in the build's data tree.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "OffscreenEngine.h"
#include "nodes/environment/TNode_PointLight.h"
#include "nodes/logic/CameraProjection.h"
#include "scene/TNode_GFX.h"
#include "scene/TTypeRegistry.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct Rig {
    OffscreenEngine engine;
    bool ready = false;

    bool Open()
    {
        if (::chdir(MORVEL_RUN_DIR) != 0 || !engine.Open("flare bench", kWidth, kHeight, true)) {
            return false;
        }
        InstallDefaultProjection();
        g_VideoDevice.SetView(MatrixLookAtLH({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
        ready = true;
        return true;
    }

    // `count` lights with flares spread before the camera.
    void Populate(int count)
    {
        g_Scene.Stop();
        g_Scene.Clear();
        for (int i = 0; i < count; ++i) {
            auto* light = static_cast<TNode_PointLight*>(g_TypeRegistry.CreateNode("PointLight"));
            light->SetName(("Lamp" + std::to_string(i)).c_str());
            light->position = Vec3{20.0f + float(i % 4) * 5.0f, float(i / 4) * 2.0f - 3.0f, float(i % 4) * 3.0f - 4.5f};
            TNode_GFX* flare = g_TypeRegistry.CreateGfx("PtL Flare");
            light->modifiers.push_back(flare);
            flare->AttachTo(light);
            g_Scene.AddNode(light);
        }
        g_Scene.Start();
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

void BM_FlareFrame(benchmark::State& state)
{
    Rig& rig = TheRig();
    if (!rig.ready) {
        state.SkipWithError("no device or no data tree in " MORVEL_RUN_DIR);
        return;
    }
    rig.Populate(int(state.range(0)));
    for (auto _ : state) {
        rig.Frame();
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlareFrame)->ArgName("flares")->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
