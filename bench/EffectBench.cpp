// The effect manager's start-up (every effect file of the repository's Data/Shaders folder and
// its EMD folder, parsed and compiled) and one run of the glow post-process chain over an
// 800 x 600 frame, waited for until the device has finished it.
//
// Runs offscreen unless SDL_VIDEODRIVER says otherwise; works in the repository's root, where
// the data tree is.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CVideoDevice.h"
#include "media/effect/CEffectManager.h"
#include "media/effect/CPostProcessFilters.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "platform/UiServices.h"
#include "platform/Window.h"

namespace {

// Holds the set-up both benchmarks share, built once on first use: an invisible window, the
// device, and the managers the effects need. When any step fails, ok stays false and error says
// why.
struct Rig {
    std::unique_ptr<platform::Window> window;
    platform::HeadlessUiServices ui;
    std::string error;
    std::filesystem::path previous;
    bool ok = false;

    Rig()
    {
        // The final 0 leaves an SDL_VIDEODRIVER that is already set in the environment untouched.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::SetUiServices(&ui);
        previous = std::filesystem::current_path();
        // Makes the directory two levels above this source file current, so that the Data folder
        // resolves. The directory that was current before is kept for the destructor.
        std::filesystem::current_path(std::filesystem::path(__FILE__).parent_path().parent_path());
        platform::WindowOptions options;
        options.title = "effect bench";
        options.visible = false;
        window = platform::Window::Create(options, &error);
        // Initialize and CreateDevice report success as 0, and a failure stops construction with
        // ok still false.
        if (!window || g_VideoDevice.Initialize() != 0) {
            error = "no graphics device: " + error;
            return;
        }
        g_VideoDevice.Settings().windowed = 1;
        if (g_VideoDevice.CreateDevice(window.get()) != 0) {
            error = "the device could not be created";
            return;
        }
        // The managers are set up only after the device exists, and the post-process chains are
        // initialised last.
        g_TextureManager.SetDevice(g_VideoDevice.Settings().displayFormat, window.get());
        g_BufferManager.Init(window.get());
        g_EffectManager.SetDevice(window.get());
        g_PostProcess.Init();
        ok = true;
    }

    // Teardown runs in reverse order: effects, textures and buffers go before the device, and the
    // device before the window. Then the previous directory and the UI services are restored.
    ~Rig()
    {
        g_EffectManager.Release();
        g_TextureManager.FreeAll();
        g_BufferManager.ReleaseAll();
        g_VideoDevice.Release();
        window.reset();
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        platform::SetUiServices(nullptr);
    }
};

// As a function-local static, the rig is built on the first call and destroyed at program exit,
// after all benchmarks have run.
Rig& TheRig()
{
    static Rig rig;
    return rig;
}

void EffectManagerStartUp(benchmark::State& state)
{
    Rig& rig = TheRig();
    if (!rig.ok) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    // Each iteration drops every effect and loads them all again, so one iteration is a full
    // start-up.
    for (auto _ : state) {
        g_EffectManager.Release();
        g_EffectManager.SetDevice(rig.window.get());
    }
    // The effects counter is the number loaded by the last reload.
    state.counters["effects"] = double(g_EffectManager.EffectCount());
}
BENCHMARK(EffectManagerStartUp)->Unit(benchmark::kMillisecond);

void GlowChainApply(benchmark::State& state)
{
    Rig& rig = TheRig();
    if (!rig.ok) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    // Find gives a negative index when no effect of that name loaded, and then the chain could not
    // run.
    if (g_EffectManager.Find("Glow").index < 0) {
        state.SkipWithError("Data/Shaders/Glow.fx did not load");
        return;
    }
    // The chain is a down filter, the glow pass, four bloom passes and a screen pass. It gets its
    // three parameters and is enabled before the loop, so every Apply runs all seven stages.
    g_PostProcess.DefineChain("Glow");
    for (const char* stage : {"DownFilter", "Glow", "Bloom", "Bloom", "Bloom", "Bloom", "Screen"}) {
        g_PostProcess.AddStage(stage);
    }
    g_PostProcess.AddParameter("fLuminance", 0.08f);
    g_PostProcess.AddParameter("fWhiteCutoff", 0.4f);
    g_PostProcess.AddParameter("fPower", 0.25f);
    g_PostProcess.EnableChain("Glow", true);
    // Query, viewport and parameters are set up outside the timed loop, so only clearing, the
    // chain and the wait are measured.
    int fence = g_VideoDevice.CreateQuery();
    int x, y, width, height;
    g_VideoDevice.GetViewport(x, y, width, height);
    for (auto _ : state) {
        // Clearing to the same grey every iteration gives the chain identical input each time.
        g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF808080);
        g_VideoDevice.BeginQuery(fence);
        g_PostProcess.Apply();
        g_VideoDevice.EndQuery(fence);
        // Reading the query's result inside the loop makes each iteration include the device
        // finishing the chain, not only the calls that issue it.
        benchmark::DoNotOptimize(g_VideoDevice.QueryResult(fence));
    }
    // The frame size is taken from the device's viewport, so the counters show the size actually
    // processed.
    state.counters["frame_width"] = width;
    state.counters["frame_height"] = height;
}
BENCHMARK(GlowChainApply)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
