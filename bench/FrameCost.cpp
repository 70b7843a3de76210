// What a frame costs beside the cheapest frame GL can show, at 800x600 and 1920x1080:
//
//   BareGl       an SDL window with a GL 3.3 core context: clear and swap, nothing of ours;
//   EmptyFrame   our device: Clear, BeginScene, EndScene, Present;
//   ScenePass    a scene of 1 or 100 animated skinned models seen by a static camera, played
//                as scenic-render --scene plays it (the glTF Fox converted by scenic-emd when
//                the shared fixtures are there, else the generated walker);
//   DemoFrame    a frame of the packed demo saver, overlays included, over the same two seconds
//                of the same shot on every run.
//
// Every timed frame ends when GL has finished it, so the figures include the rasteriser's work.
// The engine's globals hold one saver playback per process as the saver does: run one DemoFrame
// size per process (--benchmark_filter=DemoFrame/w:800), a second one in the same process
// draws less of the scene.
// Each benchmark reports its mean frame time over the bare frame's at the same size
// ("x_bare"); the bare benchmarks run first. Runs offscreen unless SDL_VIDEODRIVER says otherwise.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/CVideoDevice.h"
#include "app/EditorRenderStates.h"
#include "math/Matrix.h"
#include "media/archive/EmbeddedArchive.h"
#include "media/archive/MediaFiles.h"
#include "media/effect/CEffectManager.h"
#include "media/effect/CPostProcessFilters.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "nodes/NodeFactories.h"
#include "nodes/logic/CameraProjection.h"
#include "platform/MsvcRand.h"
#include "platform/UiServices.h"
#include "platform/Window.h"
#include "platform/gpu/Device.h"
#include "saver/CSaverPlayback.h"
#include "saver/SaverSettings.h"
#include "scene/TScene.h"
#include "scene/TSceneWriter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kFrameMs = 16;
constexpr float kFrameSeconds = 0.016f;

// Mean frame time of the bare frame by "WxH".
std::map<std::string, double>& BareMeans()
{
    static std::map<std::string, double> means;
    return means;
}

std::string SizeKey(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// Times the loop's frames itself, so the mean can be set beside the bare frame's.
class FrameTimer {
public:
    void Add(Clock::duration frame)
    {
        total_ += frame;
        ++frames_;
    }
    double MeanMs() const
    {
        return frames_ ? std::chrono::duration<double, std::milli>(total_).count() / double(frames_) : 0.0;
    }
    void Report(benchmark::State& state, int width, int height) const
    {
        state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        auto bare = BareMeans().find(SizeKey(width, height));
        if (bare != BareMeans().end() && bare->second > 0.0) {
            state.counters["x_bare"] = MeanMs() / bare->second;
        }
    }

private:
    Clock::duration total_{};
    int64_t frames_ = 0;
};

// ---- the bare frame -------------------------------------------------------------------------

void BM_BareGl(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        state.SkipWithError("no GL context");
    } else {
        SDL_GL_MakeCurrent(window, context);
        SDL_GL_SetSwapInterval(0);
        glViewport(0, 0, width, height);
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        FrameTimer timer;
        for (auto _ : state) {
            const auto start = Clock::now();
            glClear(GL_COLOR_BUFFER_BIT);
            SDL_GL_SwapWindow(window);
            glFinish();
            timer.Add(Clock::now() - start);
        }
        BareMeans()[SizeKey(width, height)] = timer.MeanMs();
        timer.Report(state, width, height);
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    if (window) {
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---- our device -----------------------------------------------------------------------------

// Waits until GL has done everything issued so far.
void Finish() { g_VideoDevice.Device()->Finish(); }

// A hidden window of the frame's size and the video device on it, with the media managers
// handed the device as the tools hand it.
class DeviceRig {
public:
    bool Open(int width, int height, bool withDevice, std::string& error)
    {
        platform::SetUiServices(&ui_);
        platform::WindowOptions options;
        options.title = "frame cost";
        options.width = width;
        options.height = height;
        options.visible = false;
        window_ = platform::Window::Create(options, &error);
        if (!window_) {
            return false;
        }
        if (g_VideoDevice.Initialize() != 0) {
            error = "no usable graphics device";
            return false;
        }
        g_VideoDevice.Settings().windowed = 1;
        if (!withDevice) {
            return true;
        }
        g_VideoDevice.SetWindowPlacedByCaller(true);
        if (g_VideoDevice.CreateDevice(window_.get()) != 0 || !g_VideoDevice.HasDevice()) {
            error = "the graphics device could not be created";
            return false;
        }
        deviceOpen_ = true;
        g_TextureManager.SetDevice(g_VideoDevice.Settings().displayFormat, window_.get());
        g_BufferManager.Init(window_.get());
        return true;
    }
    ~DeviceRig()
    {
        if (deviceOpen_) {
            g_EffectManager.Release();
            g_TextureManager.FreeAll();
            g_BufferManager.ReleaseAll();
            g_VideoDevice.Release();
        }
        window_.reset();
        platform::SetUiServices(nullptr);
    }
    platform::Window* Window() const { return window_.get(); }

private:
    platform::HeadlessUiServices ui_;
    std::unique_ptr<platform::Window> window_;
    bool deviceOpen_ = false;
};

void BM_EmptyFrame(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    DeviceRig rig;
    std::string error;
    if (!rig.Open(width, height, true, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    FrameTimer timer;
    for (auto _ : state) {
        const auto start = Clock::now();
        g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f);
        g_VideoDevice.BeginScene();
        g_VideoDevice.EndScene();
        g_VideoDevice.Present();
        Finish();
        timer.Add(Clock::now() - start);
    }
    timer.Report(state, width, height);
}

// ---- a scene of skinned models --------------------------------------------------------------

// A working folder whose "Data" holds the build's data tree and, in Data/Meshes, the model the
// scene shows: the converted Fox when the fixtures are there, else the generated walker.
struct ModelFolder {
    fs::path root;
    std::string mesh;
    std::string graph;
    float height = 1.8f;
};

const ModelFolder* PrepareModelFolder(std::string& error)
{
    static ModelFolder folder;
    static bool tried = false;
    static std::string failure;
    if (tried) {
        error = failure;
        return failure.empty() ? &folder : nullptr;
    }
    tried = true;
    const fs::path data = fs::path(MORVEL_RUN_DIR) / "Data";
    char pattern[] = "/tmp/morvel-framecost-XXXXXX";
    if (!fs::is_directory(data) || !mkdtemp(pattern)) {
        failure = "no data tree at " + data.string();
        error = failure;
        return nullptr;
    }
    folder.root = pattern;
    const fs::path meshes = folder.root / "Data" / "Meshes";
    fs::create_directories(meshes);
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().filename() != "Meshes") {
            fs::create_directory_symlink(entry.path(), folder.root / "Data" / entry.path().filename());
        }
    }
    for (const auto& entry : fs::directory_iterator(data / "Meshes")) {
        fs::create_symlink(entry.path(), meshes / entry.path().filename());
    }
    const fs::path fox = fs::path(MORVEL_FIXTURES_DIR) / "gltf" / "Fox.gltf";
    if (fs::is_regular_file(fox)) {
        const std::string command = std::string("'") + MORVEL_SCENIC_EMD + "' convert '" + fox.string() + "' -o '" +
                                    (meshes / "benchfox.emd").string() + "' >/dev/null";
        if (std::system(command.c_str()) == 0) {
            folder.mesh = "benchfox.emd";
            folder.graph = "benchfox.eap";
            std::printf("frame cost: models are the converted glTF Fox\n");
            return &folder;
        }
    }
    folder.mesh = "walker_dressed.emd";
    folder.graph = "walker.eap";
    std::printf("frame cost: models are the generated walker (no Fox fixture)\n");
    return &folder;
}

void WriteNodeHead(TSceneWriter& w, const std::string& name, const char* type)
{
    w.BeginElement("Node");
    w.WriteText("Name", name.c_str());
    w.WriteText("TreePath", "");
    w.WriteText("Type", type);
    w.BeginElement("Properties");
    w.WriteBool("ActiveOnStartUp", true);
    w.WriteBool("ShowOnStartUp", true);
}

void WriteNodeTail(TSceneWriter& w)
{
    w.EndElement("Properties");
    w.EndElement("Node");
}

// `models` models on a square grid, a static camera looking at the grid, and the controller.
std::string ModelSceneText(const ModelFolder& folder, int models)
{
    int side = 1;
    while (side * side < models) {
        ++side;
    }
    const float spacing = 2.0f;
    const float extent = float(side - 1) * spacing;
    TSceneWriter w(0);
    w.WriteDeclaration();
    w.BeginElement("Scene");
    w.WriteInt("NumofNodes", models + 2);
    w.BeginElement("SceneObjects");
    for (int i = 0; i < models; ++i) {
        WriteNodeHead(w, "Model" + std::to_string(i), "Model");
        w.WriteFloat("x", float(i % side) * spacing - extent / 2.0f);
        w.WriteFloat("y", folder.height / 2.0f);
        w.WriteFloat("z", float(i / side) * spacing - extent / 2.0f);
        for (const char* scale : {"sx", "sy", "sz"}) {
            w.WriteFloat(scale, folder.height);
        }
        const char* names[9] = {"m11", "m12", "m13", "m21", "m22", "m23", "m31", "m32", "m33"};
        for (int k = 0; k < 9; ++k) {
            w.WriteFloat(names[k], k % 4 == 0 ? 1.0f : 0.0f);
        }
        w.WriteText("FileName", folder.mesh.c_str());
        w.WriteText("Path", "Data/Meshes/");
        w.WriteText("AnimGraphName", folder.graph.c_str());
        w.WriteText("Techique", "Single");
        for (const char* channel : {"R", "G", "B", "Alpha"}) {
            w.WriteFloat(channel, 1.0f);
        }
        w.WriteFloat("AlphaRef", 0.1f);
        WriteNodeTail(w);
    }
    // The camera stands back and above, looking down the grid's diagonal at its centre.
    const float distance = 4.0f + extent * 1.4f;
    const Vec3 eye{-distance * 0.6f, folder.height + distance * 0.45f, -distance * 0.6f};
    const Vec3 look = Vec3Normalize(Vec3{0.0f, folder.height * 0.5f, 0.0f} - eye);
    const Vec3 right = Vec3Normalize(Vec3Cross({0, 1, 0}, look));
    const Vec3 up = Vec3Cross(look, right);
    Matrix rotation = Matrix::Identity();
    const Vec3 rows[3] = {right, up, look};
    for (int r = 0; r < 3; ++r) {
        rotation(r, 0) = rows[r].x, rotation(r, 1) = rows[r].y, rotation(r, 2) = rows[r].z;
    }
    WriteNodeHead(w, "Camera", "StaticCamera");
    w.WriteFloat("x", eye.x);
    w.WriteFloat("y", eye.y);
    w.WriteFloat("z", eye.z);
    w.WriteMatrix("Mat_Rotate", rotation);
    w.WriteFloat("time", 1000.0f);
    w.WriteFloat("FOV", 50.0f);
    WriteNodeTail(w);
    w.EndElement("SceneObjects");
    w.BeginElement("SceneControllers");
    WriteNodeHead(w, "Controller", "SaverController");
    WriteNodeTail(w);
    w.EndElement("SceneControllers");
    w.EndElement("Scene");
    return w.TakeText();
}

void BM_ScenePass(benchmark::State& state)
{
    const int models = int(state.range(0));
    const int width = int(state.range(1)), height = int(state.range(2));
    std::string error;
    const ModelFolder* folder = PrepareModelFolder(error);
    if (!folder) {
        state.SkipWithError(error.c_str());
        return;
    }
    const fs::path sceneFile = folder->root / ("models_" + std::to_string(models) + ".xml");
    std::ofstream(sceneFile) << ModelSceneText(*folder, models);
    const fs::path previous = fs::current_path();
    fs::current_path(folder->root);
    {
        DeviceRig rig;
        if (!rig.Open(width, height, true, error)) {
            state.SkipWithError(error.c_str());
            fs::current_path(previous);
            return;
        }
        g_EffectManager.SetDevice(nullptr);
        g_PostProcess.Init();
        SetEditorRenderStates(g_VideoDevice, 0.70685834f, 0.57595867f);
        InstallDefaultProjection();
        InitNodeTypes();
        g_Scene.Setup();
        if (g_Scene.Load(sceneFile.c_str()) != 0) {
            state.SkipWithError("the scene could not be read");
        } else {
            platform::SRand(1);
            g_Scene.Start();
            auto frame = [] {
                g_TextureManager.Update(kFrameSeconds);
                g_Scene.Update(kFrameSeconds);
                g_VideoDevice.SetView(SceneCameraView(g_Scene.view));
                g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f);
                g_VideoDevice.BeginScene();
                CSaverPlayback::DrawScene();
                g_VideoDevice.EndScene();
                g_VideoDevice.Present();
                Finish();
            };
            for (int i = 0; i < 30; ++i) {
                frame();
            }
            FrameTimer timer;
            for (auto _ : state) {
                const auto start = Clock::now();
                frame();
                timer.Add(Clock::now() - start);
            }
            timer.Report(state, width, height);
            g_Scene.Stop();
        }
        g_Scene.Clear();
    }
    fs::current_path(previous);
}

// ---- the demo saver -------------------------------------------------------------------------

void BM_DemoFrame(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    const std::string program = MORVEL_SAVER_PROGRAM;
    CArchiveFile archive;
    std::string error;
    if (!archive.Open(program, error)) {
        state.SkipWithError(("no saver to play: " + error).c_str());
        return;
    }
    SetArchiveResourceFile(program);
    DeviceRig rig;
    if (!rig.Open(width, height, false, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The shipped settings without the user's own, so runs on different machines compare.
    CSaverConfig config(SaverVariant::Scenic);
    config.ReadSettingsFiles(ArchiveFileLoader());
    SaverSettings settings = config.current;
    settings.showFps = true;
    settings.showTime = true;
    CSaverPlayback playback(settings);
    if (!playback.InitDevice(rig.Window())) {
        state.SkipWithError("the graphics device could not be created");
        return;
    }
    // The same shots in the same order on every run.
    platform::SRand(1);
    playback.LoadContent();
    uint32_t now = 0;
    playback.StartClock(now);
    // A second of play first, so the counter has a value and the scene is under way.
    for (int i = 0; i < 60; ++i) {
        playback.Frame(now += kFrameMs);
    }
    playback.OnSecondTimer();
    FrameTimer timer;
    for (auto _ : state) {
        const auto start = Clock::now();
        playback.Frame(now += kFrameMs);
        Finish();
        timer.Add(Clock::now() - start);
    }
    timer.Report(state, width, height);
    playback.Stop();
}

void Sizes(benchmark::internal::Benchmark* b) { b->Args({800, 600})->Args({1920, 1080})->ArgNames({"w", "h"}); }

void ModelSizes(benchmark::internal::Benchmark* b)
{
    for (int models : {1, 100}) {
        b->Args({models, 800, 600})->Args({models, 1920, 1080});
    }
    b->ArgNames({"models", "w", "h"});
}

BENCHMARK(BM_BareGl)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmptyFrame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScenePass)->Apply(ModelSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
// A fixed stretch of the demo (two seconds of its first shot), whatever a frame costs.
BENCHMARK(BM_DemoFrame)->Apply(Sizes)->Iterations(120)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::string ignored;
    if (const ModelFolder* folder = PrepareModelFolder(ignored)) {
        fs::remove_all(folder->root, ec);
    }
    return 0;
}
