// What a user of the packed saver waits for and what each frame costs, on an 800x600 back
// buffer: the time from start to the first presented frame (device, loading screen, glyphs,
// scene loaded from the archive and started, one frame), a frame of the demo scene with the
// overlays, and an empty frame (Clear and Present) beside it. Every timed frame ends when GL has
// finished it. The process's peak resident memory (VmHWM) is reported with each.
//
// The saver read is MORVEL_SAVER_PROGRAM (a program carrying the data archive, or the archive
// itself), by default this build's scenic-saver. Runs offscreen unless SDL_VIDEODRIVER says
// otherwise; sound goes to OpenAL's null driver unless ALSOFT_DRIVERS says otherwise.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/CVideoDevice.h"
#include "media/archive/EmbeddedArchive.h"
#include "media/archive/MediaFiles.h"
#include "platform/ProcessMemory.h"
#include "platform/UiServices.h"
#include "platform/Window.h"
#include "platform/gpu/Device.h"
#include "saver/CSaverPlayback.h"
#include "saver/SaverSettings.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr uint32_t kFrameMs = 16;

struct Rig {
    platform::HeadlessUiServices ui;
    std::unique_ptr<platform::Window> window;
    SaverSettings settings;
    std::string error;

    bool Open(const std::string& program)
    {
        CArchiveFile archive;
        if (!archive.Open(program, error)) {
            return false;
        }
        SetArchiveResourceFile(program);
        platform::SetUiServices(&ui);
        platform::WindowOptions options;
        options.title = "saver playback bench";
        options.width = kWidth;
        options.height = kHeight;
        options.visible = false;
        window = platform::Window::Create(options, &error);
        if (!window) {
            return false;
        }
        if (g_VideoDevice.Initialize() != 0) {
            error = "no usable graphics device";
            return false;
        }
        // A windowed device: the back buffer is the window's 800x600, whatever the mode table.
        g_VideoDevice.Settings().windowed = 1;
        // The shipped settings without the user's own, so runs on different machines compare.
        CSaverConfig config(SaverVariant::Scenic);
        config.ReadSettingsFiles(ArchiveFileLoader());
        settings = config.current;
        settings.showFps = true;
        settings.showTime = true;
        return true;
    }
};

Rig* g_rig = nullptr;
// The playback the frame benchmarks share, made on first use (after the start-up benchmark,
// which needs the device to itself).
std::unique_ptr<CSaverPlayback> g_playback;
uint32_t g_now = 0;

// Waits until GL has done everything issued so far.
void Finish()
{
    gpu::Query* fence = nullptr;
    if (g_VideoDevice.Device()->CreateQuery(&fence) != D3D_OK || !fence) {
        return;
    }
    fence->Begin();
    fence->End();
    uint32_t samples = 0;
    fence->GetData(samples, true);
    fence->Release();
}

void ReportMemory(benchmark::State& state)
{
    state.counters["VmHWM_MiB"] = double(platform::PeakResidentKib()) / 1024.0;
}

bool Ready(benchmark::State& state)
{
    if (!g_rig) {
        state.SkipWithError("no saver to play");
        return false;
    }
    return true;
}

CSaverPlayback* SharedPlayback(benchmark::State& state)
{
    if (!g_playback) {
        g_playback = std::make_unique<CSaverPlayback>(g_rig->settings);
        if (!g_playback->InitDevice(g_rig->window.get())) {
            g_playback.reset();
            state.SkipWithError("the graphics device could not be created");
            return nullptr;
        }
        g_playback->LoadContent();
        g_playback->StartClock(g_now);
        // A second of play first, so the counter has a value and the scene is under way.
        for (int i = 0; i < 60; ++i) {
            g_playback->Frame(g_now += kFrameMs);
        }
        g_playback->OnSecondTimer();
    }
    return g_playback.get();
}

void BM_StartToFirstFrame(benchmark::State& state)
{
    if (!Ready(state)) {
        return;
    }
    for (auto _ : state) {
        CSaverPlayback playback(g_rig->settings);
        if (!playback.InitDevice(g_rig->window.get())) {
            state.SkipWithError("the graphics device could not be created");
            return;
        }
        playback.LoadContent();
        playback.StartClock(0);
        playback.Frame(kFrameMs);
        Finish();
        state.PauseTiming();
        playback.Stop();
        state.ResumeTiming();
    }
    ReportMemory(state);
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DemoFrame(benchmark::State& state)
{
    if (!Ready(state)) {
        return;
    }
    CSaverPlayback* playback = SharedPlayback(state);
    if (!playback) {
        return;
    }
    for (auto _ : state) {
        playback->Frame(g_now += kFrameMs);
        Finish();
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    ReportMemory(state);
}
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmptyFrame(benchmark::State& state)
{
    if (!Ready(state) || !SharedPlayback(state)) {
        return;
    }
    for (auto _ : state) {
        g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f);
        g_VideoDevice.Present();
        Finish();
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    ReportMemory(state);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const char* program = std::getenv("MORVEL_SAVER_PROGRAM");
    Rig rig;
    if (rig.Open(program && *program ? program : MORVEL_SAVER_PROGRAM)) {
        g_rig = &rig;
    } else {
        std::fprintf(stderr, "saver playback bench: %s\n", rig.error.c_str());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_playback.reset();
    platform::SetUiServices(nullptr);
    return 0;
}
