// Frame cost of the Direct3D-style device over GL on an 800x600 back buffer: an empty frame, and
// frames of many small fixed-function draws with unchanged states (the lazy state path), with
// the stream switching between two buffers (the vertex-array cache), and from caller memory
// (the streaming buffer). Each frame ends when GL has finished it (an occlusion query waited
// on), so the numbers include the rasteriser's work, not only the calls.
//
// Runs offscreen unless SDL_VIDEODRIVER says otherwise.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/Window.h"
#include "platform/gpu/Device.h"

namespace {

// Matches kFvf field for field: a position, a diffuse colour and one texture-coordinate pair, 24
// bytes in all. That is the stride every draw passes.
struct Vertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Owns the window, the device and the few resources the draws share. Open builds them and leaves a
// reason in error when it fails; Close releases the resources before the device and the device
// before the window.
struct Rig {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<gpu::Device> device;
    gpu::Texture* texture = nullptr;
    gpu::VertexBuffer* quads[2] = {nullptr, nullptr};
    gpu::Query* fence = nullptr;
    std::string error;

    bool Open()
    {
        platform::WindowOptions options;
        options.title = "frame bench";
        options.width = kWidth;
        options.height = kHeight;
        options.visible = false;
        window = platform::Window::Create(options, &error);
        if (!window) {
            return false;
        }
        gpu::PresentParameters parameters;
        parameters.backBufferWidth = kWidth;
        parameters.backBufferHeight = kHeight;
        HRESULT result = E_FAIL;
        // On failure, Create fills error, and main prints it.
        device = gpu::Device::Create(*window, parameters, &result, &error);
        if (!device) {
            return false;
        }
        gpu::TextureDesc desc;
        desc.width = desc.height = 16;
        device->CreateTexture(desc, &texture);
        gpu::LockedRect locked;
        texture->LockRect(0, locked, true);
        // For pixel i, the row is r = i/16 and the column c, and i/16 + i = 17r + c is odd exactly
        // when r + c is. So pixel (0,0) gets 0xFF4080C0 and pixel (0,1) gets white, a
        // checkerboard.
        for (int i = 0; i < 16 * 16; ++i) {
            static_cast<uint32_t*>(locked.bits)[i] = (i / 16 + i) % 2 ? 0xFFFFFFFF : 0xFF4080C0;
        }
        texture->UnlockRect(0);
        // A 16x16-pixel quad near the centre, drawn as a strip.
        const float w = 16.0f / kWidth, h = 16.0f / kHeight;
        // The order top-left, top-right, bottom-left, bottom-right makes the two triangles of one
        // strip, so every draw below passes a primitive count of 2.
        const Vertex quad[4] = {{-w, h, 0.5f, 0xFFFFFFFF, 0, 0},
                                {w, h, 0.5f, 0xFFFFFFFF, 1, 0},
                                {-w, -h, 0.5f, 0xFFFFFFFF, 0, 1},
                                {w, -h, 0.5f, 0xFFFFFFFF, 1, 1}};
        // Both buffers get the same four vertices, so alternating between them changes only which
        // buffer is bound, not what is drawn.
        for (gpu::VertexBuffer*& buffer : quads) {
            device->CreateVertexBuffer(sizeof quad, kFvf, &buffer);
            std::memcpy(buffer->Lock(), quad, sizeof quad);
            buffer->Unlock();
        }
        device->CreateQuery(&fence);
        return true;
    }

    void Close()
    {
        // The null checks let Close run after an Open that stopped part-way. Resources are
        // released before device.reset() so that none outlives its device.
        for (gpu::Resource* resource : std::initializer_list<gpu::Resource*>{texture, quads[0], quads[1], fence}) {
            if (resource) {
                resource->Release();
            }
        }
        device.reset();
        window.reset();
    }

    // These states are set once, before timing. Inside the timed loop only the alternating case
    // changes one of them, the stream source.
    void SetUpDrawStates()
    {
        device->SetRenderState(D3DRS_LIGHTING, 0);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTexture(0, texture);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetFVF(kFvf);
        device->SetStreamSource(quads[0], 0, sizeof(Vertex));
    }

    // Waits until GL has done everything issued so far.
    void Finish()
    {
        // An empty Begin/End pair goes into the command stream after the frame's work. GetData
        // with true then blocks until that query has its answer, so the earlier work has been
        // reached.
        fence->Begin();
        fence->End();
        uint32_t samples = 0;
        fence->GetData(samples, true);
    }
};

// Set only when Open succeeded, and cleared before Close, so each benchmark skips instead of using
// a missing device.
Rig* g_rig = nullptr;

bool Ready(benchmark::State& state)
{
    if (!g_rig) {
        state.SkipWithError("no device");
        return false;
    }
    return true;
}

void BM_EmptyFrame(benchmark::State& state)
{
    if (!Ready(state)) {
        return;
    }
    gpu::Device& device = *g_rig->device;
    for (auto _ : state) {
        device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0);
        device.Present();
        g_rig->Finish();
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

enum class Feed { SameBuffer, AlternatingBuffers, CallerMemory };

void RunDraws(benchmark::State& state, Feed feed)
{
    if (!Ready(state)) {
        return;
    }
    // The argument is the number of draws per frame, 10000 in the registrations below. Each
    // iteration is one frame: cleared, drawn, presented and finished.
    const int draws = int(state.range(0));
    gpu::Device& device = *g_rig->device;
    g_rig->SetUpDrawStates();
    Vertex quad[4];
    // A local copy of the quad is read back from the first buffer; it is the caller memory
    // DrawPrimitiveUP draws from.
    std::memcpy(quad, g_rig->quads[0]->Lock(), sizeof quad);
    g_rig->quads[0]->Unlock();
    for (auto _ : state) {
        device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0);
        for (int i = 0; i < draws; ++i) {
            switch (feed) {
            case Feed::SameBuffer: device.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2); break;
            case Feed::AlternatingBuffers:
                // i & 1 switches the bound buffer on every draw: quads[0] for even i and quads[1]
                // for odd i.
                device.SetStreamSource(g_rig->quads[i & 1], 0, sizeof(Vertex));
                device.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
                break;
            // DrawPrimitiveUP takes the same primitive count of 2 for the four-vertex strip, plus
            // the vertex pointer and stride.
            case Feed::CallerMemory: device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)); break;
            }
        }
        device.Present();
        g_rig->Finish();
    }
    // With 10000 draws the alternating loop ends at i = 9999, leaving quads[1] bound. Binding
    // quads[0] again gives the next benchmark the stream SetUpDrawStates expects.
    device.SetStreamSource(g_rig->quads[0], 0, sizeof(Vertex));
    // Reported as draws per second: iterations times draws, taken as a rate.
    state.counters["draws/s"] = benchmark::Counter(double(state.iterations()) * draws, benchmark::Counter::kIsRate);
}

void BM_TexturedQuads(benchmark::State& state) { RunDraws(state, Feed::SameBuffer); }
void BM_TexturedQuadsAlternatingBuffers(benchmark::State& state) { RunDraws(state, Feed::AlternatingBuffers); }
void BM_TexturedQuadsFromCallerMemory(benchmark::State& state) { RunDraws(state, Feed::CallerMemory); }
BENCHMARK(BM_TexturedQuads)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TexturedQuadsAlternatingBuffers)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TexturedQuadsFromCallerMemory)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    // Unrecognised flags end the program with 1 before any window or device is opened.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The rig lives on main's stack, so it is closed explicitly after the benchmarks have run and
    // after g_rig has been cleared.
    Rig rig;
    if (rig.Open()) {
        g_rig = &rig;
    } else {
        // A failed Open still lets the benchmarks run, and each of them skips with "no device".
        std::fprintf(stderr, "frame bench: %s\n", rig.error.c_str());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_rig = nullptr;
    rig.Close();
    return 0;
}
