// The scene controller's share of a frame on the offscreen 800x600 device: a frame in the middle
// of a camera-track shot (the track follower and publishing pose and projection), a frame of a
// cross-fade (the full-screen blended quad), and a cut (the snapshot of the back buffer into the
// 1024x1024 fade texture). Each GPU-side measurement ends when GL has finished the work (an
// occlusion query waited on).
//
// Runs offscreen unless SDL_VIDEODRIVER says otherwise.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "OffscreenEngine.h"
#include "nodes/logic/TNode_CameraTrack.h"
#include "nodes/logic/TNode_SaverController.h"
#include "platform/MsvcRand.h"
#include "scene/TTypeRegistry.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct Rig {
    OffscreenEngine engine;
    TNode_SaverController* controller = nullptr;

    bool Open()
    {
        if (!engine.Open("controller bench", kWidth, kHeight, false)) {
            return false;
        }
        g_Scene.Clear();
        // Two long camera tracks, so that the measured frames are mid-shot.
        for (int c = 0; c < 2; ++c) {
            auto* camera = static_cast<TNode_CameraTrack*>(g_TypeRegistry.CreateNode("CameraTrack"));
            SplineTrack& track = camera->track;
            track.pointCount = 31;
            for (int i = 0; i < track.pointCount; ++i) {
                track.points[i].SetPosition({float(i) * 10.0f, 2.0f + float(i % 4), float((i * 7) % 5)});
                track.points[i].Speed = 0.5f;
                track.points[i].autoGenTangent = i % 3 == 0;
            }
            track.Rebuild();
            g_Scene.AddNode(camera);
        }
        controller = static_cast<TNode_SaverController*>(g_TypeRegistry.CreateNode("SaverController"));
        g_Scene.AddNode(controller);
        platform::SRand(7);
        g_Scene.Start();
        return controller->fadeTexture >= 0 && controller->quadBuffer >= 0;
    }

    void Finish() { engine.Finish(); }
};

Rig& TheRig()
{
    static Rig rig;
    static bool opened = rig.Open();
    (void)opened;
    return rig;
}

void BM_ShotFrame(benchmark::State& state)
{
    Rig& rig = TheRig();
    if (!rig.controller || rig.controller->current < 0) {
        state.SkipWithError("no device or no shot");
        return;
    }
    for (auto _ : state) {
        // The controller's own update: the follower, the pose, the projection.
        rig.controller->UpdateShot(1.0f / 60.0f);
        benchmark::DoNotOptimize(g_Scene.view.x);
    }
}
BENCHMARK(BM_ShotFrame);

void BM_FadeFrame(benchmark::State& state)
{
    Rig& rig = TheRig();
    if (!rig.controller || rig.controller->fadeTexture < 0) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) {
        rig.controller->fade = 0.5f;
        g_VideoDevice.BeginScene();
        rig.controller->DrawFade();
        g_VideoDevice.EndScene();
        rig.Finish();
    }
}
BENCHMARK(BM_FadeFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CutWithSnapshot(benchmark::State& state)
{
    Rig& rig = TheRig();
    if (!rig.controller || rig.controller->fadeTexture < 0) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) {
        // Begins the current shot again with a cross-fade: the back buffer is copied.
        rig.controller->suppressFade = false;
        rig.controller->Activate();
        rig.Finish();
    }
}
BENCHMARK(BM_CutWithSnapshot)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FinishOnly(benchmark::State& state)
{
    Rig& rig = TheRig();
    for (auto _ : state) {
        rig.Finish();
    }
    state.SetLabel("the waiting alone, to subtract");
}
BENCHMARK(BM_FinishOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
