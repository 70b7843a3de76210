// EMD meshes: reading files (parse and the GPU-vertex build, in MB/s of file), and drawing 100
// skinned models of 5 000 vertices through the "Single" effect on an off-screen device.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CVideoDevice.h"
#include "media/effect/CEffectManager.h"
#include "media/mesh/CBufferManager.h"
#include "media/mesh/IMeshAnimation.h"
#include "media/mesh/TEMDMesh.h"
#include "media/mesh/TEMDWriter.h"
#include "platform/UiServices.h"
#include "platform/Window.h"
#include "platform/gpu/Device.h"

namespace {

// A grid of side x side vertices over `bones` bones, two weights each, as a figure would be.
TEmdFile Grid(int side, int bones, int objects)
{
    TEmdFile file;
    for (int b = 0; b < bones; ++b) {
        // Each bone's parent is the one before it, so bone 0 gets parent -1 and the bones form a
        // single chain rising 0.1 per bone.
        file.bones.push_back({"bone" + std::to_string(b), b - 1, {}, Vec3{0.0f, float(b) * 0.1f, 0.0f}});
    }
    for (int o = 0; o < objects; ++o) {
        TEmdFileObject object;
        object.name = "part" + std::to_string(o);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                TEmdVertex v;
                // The grid spans x and y from -0.5 up to just under 0.5; with side 71, x = 70
                // gives 70/71 - 0.5 ≈ 0.486. Each object sits 0.01 further along z.
                v.position = Vec3{float(x) / float(side) - 0.5f, float(y) / float(side) - 0.5f, float(o) * 0.01f};
                v.normals = {Vec3{0, 0, -1}};
                v.uvs = {{Vec2{float(x) / float(side), float(y) / float(side)}}};
                // Rows are split evenly over the bones by integer division; with side 71 and 55
                // bones, row 70 gives 3850/71 = 54. The second weight goes to the next bone, so
                // the last bone's 0.25 wraps round to bone 0, and every vertex's weights sum to 1.
                int bone = (y * bones) / side;
                v.weights = {{bone, 0.75f}, {(bone + 1) % bones, 0.25f}};
                object.vertices.push_back(v);
            }
        }
        TEmdFileGroup group;
        // There is one index list, for the single UV set each vertex carries.
        group.uvIndices.resize(1);
        for (int y = 0; y + 1 < side; ++y) {
            for (int x = 0; x + 1 < side; ++x) {
                int i = y * side + x;
                // Each grid cell gives two triangles, (i, i+side, i+side+1) and (i, i+side+1,
                // i+1), with normal and UV index 0 at every corner. Side 71 gives 70 × 70 cells, 9
                // 800 triangles and 29 400 indices.
                for (int corner : {i, i + side, i + side + 1, i, i + side + 1, i + 1}) {
                    group.vertexIndices.push_back(corner);
                    group.normalIndices.push_back(0);
                    group.uvIndices[0].push_back(0);
                }
            }
        }
        object.groups.push_back(group);
        file.objects.push_back(object);
    }
    return file;
}

void BM_EmdParse(benchmark::State& state)
{
    // The file is written once, outside the loop, so only Parse is timed. The argument is the
    // object count, 1 or 20.
    const std::vector<uint8_t> bytes = WriteEmd(Grid(71, 55, int(state.range(0))));
    for (auto _ : state) {
        TEMDMesh mesh;
        bool ok = bool(mesh.Parse(bytes));
        benchmark::DoNotOptimize(ok);
    }
    // Bytes counted are whole files per iteration, so the reported rate is MB/s of file read.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_EmdParse)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

// A skeleton swaying a little, the same for every model.
class Sway : public IMeshAnimation {
public:
    // Every bone starts as the identity until ComputePose is called.
    explicit Sway(int bones) : bones_(size_t(bones), Matrix::Identity()) {}
    void AttachBones(const TEMDMesh&) override {}
    // A technique name passed in gains "_Anim", as "RenderEMD" becomes "RenderEMD_Anim".
    void AdjustTechnique(std::string& technique) override { technique += "_Anim"; }
    void ComputePose() override
    {
        // Each call moves the phase on by 0.01. Each bone turns about Z by sin(angle + b) × 0.1,
        // so it never turns more than 0.1 radians, and each bone has its own phase.
        angle_ += 0.01f;
        for (size_t b = 0; b < bones_.size(); ++b) {
            bones_[b] = MatrixRotationZ(std::sin(angle_ + float(b)) * 0.1f);
        }
    }
    int BoneCount() const override { return int(bones_.size()); }
    const Matrix& BoneMatrix(int bone) const override { return bones_[size_t(bone)]; }
    int FindObject(const std::string&) override { return -1; }
    Vec3 SamplePosition(int, int) override { return {}; }

private:
    std::vector<Matrix> bones_;
    float angle_ = 0.0f;
};

class OffscreenDevice {
public:
    bool Open()
    {
        // The last argument 0 keeps any SDL_VIDEODRIVER the environment already sets.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::SetUiServices(&ui_);
        platform::WindowOptions options;
        options.title = "mesh bench";
        options.width = 800;
        options.height = 600;
        options.visible = false;
        std::string error;
        window_ = platform::Window::Create(options, &error);
        if (!window_ || g_VideoDevice.Initialize() != 0) {
            return false;
        }
        g_VideoDevice.Settings().windowed = 1;
        if (g_VideoDevice.CreateDevice(window_.get()) != 0 || !g_VideoDevice.HasDevice()) {
            return false;
        }
        g_BufferManager.Init(window_.get());
        return true;
    }
    // The effects and buffers are released before the device, and the device before the window it
    // was made on.
    ~OffscreenDevice()
    {
        g_EffectManager.Release();
        g_BufferManager.ReleaseAll();
        g_VideoDevice.Release();
        window_.reset();
        platform::SetUiServices(nullptr);
    }

private:
    platform::HeadlessUiServices ui_;
    std::unique_ptr<platform::Window> window_;
};

void BM_DrawSkinnedModels(benchmark::State& state)
{
    OffscreenDevice device;
    if (!device.Open()) {
        state.SkipWithError("no off-screen graphics device");
        return;
    }
    // The effect files of the source tree this file belongs to.
    const std::filesystem::path saved = std::filesystem::current_path();
    // Effects load while the working folder is two levels above this source file; the old folder
    // is put back straight after.
    std::filesystem::current_path(std::filesystem::path(__FILE__).parent_path().parent_path());
    g_EffectManager.SetDevice(nullptr);
    std::filesystem::current_path(saved);
    TEffectHandle effect = g_EffectManager.Find("Single");
    if (effect.index < 0) {
        state.SkipWithError("Data/Shaders/EMD/Single.fx did not compile");
        return;
    }
    // 71 × 71 = 5 041 vertices.
    const std::vector<uint8_t> bytes = WriteEmd(Grid(71, 55, 1));  // 5 041 vertices
    TEMDMesh mesh;
    if (!mesh.LoadFromMemory(bytes)) {
        state.SkipWithError("mesh did not load");
        return;
    }
    Sway pose(55);
    // The mesh holds this local pose, which is detached after the loop, before the pose goes out
    // of scope.
    mesh.AttachAnimation(&pose);
    // The 4:3 aspect matches the 800 × 600 window.
    const Matrix projection = MatrixPerspectiveFovLH(0.8f, 4.0f / 3.0f, 0.1f, 100.0f);
    const float colour[4] = {1, 1, 1, 1};
    g_EffectManager.SetFloatArray(effect, "Color", colour, 4);
    gpu::Image image;
    for (auto _ : state) {
        g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000);
        for (int i = 0; i < 100; ++i) {
            // The models stand in a 10 × 10 grid, 12 units ahead; for example, i = 37 gives x =
            // 2.5 and y = -1.5.
            Matrix world = MatrixTranslation(float(i % 10) - 4.5f, float(i / 10) - 4.5f, 12.0f);
            g_EffectManager.SetMatrix(effect, "matWorldViewProj", world * projection);
            // The name is rebuilt for every model, so any suffix a draw appends to it cannot pile
            // up on the next.
            std::string technique = "RenderEMD";
            mesh.DrawEffect(effect, technique);
        }
        // Reading a pixel back waits for the card to finish the frame.
        g_VideoDevice.Device()->ReadBackBuffer(image);
    }
    mesh.AttachAnimation(nullptr);
    // Each iteration draws 100 models, so the rate counts 100 per iteration.
    state.counters["models_per_s"] =
        benchmark::Counter(100.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawSkinnedModels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
