/*
 * Plays one scene file with the engine off-screen and writes pictures of it through PictureSeries.
 * RunSceneMode checks the file and the timing, moves the working folder to the one holding the
 * Data tree, opens a device the size of the picture and refuses a back buffer of any other size.
 * It then sets the saver's render states, seeds the generator, loads and starts the scene. Each
 * frame advances the textures and the scene by the fixed step and draws the way the saver does.
 * WorkingFolderFor and ParseRenderSize are standalone helpers for the command line.
 */
#include "SceneMode.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "RenderDevice.h"
#include "app/CVideoDevice.h"
#include "app/EditorRenderStates.h"
#include "media/effect/CEffectManager.h"
#include "media/effect/CPostProcessFilters.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CMeshCache.h"
#include "nodes/NodeFactories.h"
#include "nodes/logic/CameraProjection.h"
#include "platform/MsvcRand.h"
#include "platform/gpu/Device.h"
#include "saver/CSaverPlayback.h"
#include "scene/TScene.h"
#include "scene/TSceneLoadReport.h"

namespace {

namespace fs = std::filesystem;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "scenic-render: %s\n", message.c_str());
    return 1;
}

// One frame as the saver draws it: the view from the scene camera, the layers, the post-process.
void DrawFrame()
{
    g_VideoDevice.SetView(SceneCameraView(g_Scene.view));
    // Colour is cleared to opaque black and depth to 1 before each frame.
    g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f);
    g_VideoDevice.BeginScene();
    CSaverPlayback::DrawScene();
    g_VideoDevice.EndScene();
    g_VideoDevice.Present();
}

}  // namespace

std::filesystem::path WorkingFolderFor(const std::filesystem::path& scene)
{
    // Walks up from the file's folder, stopping before the root; the first folder named data in
    // any letter case wins: /a/Data/Scenes/x.xml gives /a.
    for (std::filesystem::path folder = scene.parent_path(); !folder.empty() && folder != folder.root_path();
         folder = folder.parent_path()) {
        std::string name = folder.filename().string();
        for (char& c : name) {
            c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        if (name == "data") {
            return folder.parent_path();
        }
    }
    // No folder named data among the ancestors, so the file's own folder is used.
    return scene.parent_path();
}

bool ParseRenderSize(const std::string& text, int& width, int& height)
{
    int w = 0, h = 0;
    char tail = 0;
    // The %c catches anything after the height and makes the count 3, so trailing text fails;
    // 16384 is the largest side accepted.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 16384 || h > 16384) {
        return false;
    }
    width = w;
    height = h;
    return true;
}

int RunSceneMode(const SceneModeOptions& options)
{
    PictureSeries pictures(options.play);
    std::string error;
    std::error_code ec;
    // Made absolute before the chdir below, so that a relative path still names the same file
    // afterwards.
    const fs::path scene = fs::absolute(options.scene, ec);
    if (ec || !fs::is_regular_file(scene)) {
        return Fail("no scene file " + options.scene);
    }
    // Prepare resolves outDir against the current folder, so it runs before the chdir.
    if (!pictures.Prepare(error)) {
        return Fail(error);
    }
    // The engine reads "Data/…" from the working folder, as the programs do.
    const fs::path workingFolder = WorkingFolderFor(scene);
    // chdir comes from POSIX unistd.h, so this mode relies on a POSIX platform.
    if (::chdir(workingFolder.c_str()) != 0) {
        return Fail("cannot work in " + workingFolder.string());
    }

    // The window has the picture's size, so frames are drawn straight into it.
    RenderDevice device;
    if (!device.Open(options.play.width, options.play.height, error)) {
        return Fail(error);
    }
    // Pictures are read straight from the back buffer, so a device that gave a buffer of another
    // size would give pictures of the wrong size.
    if (g_VideoDevice.Device()->Parameters().backBufferWidth != options.play.width ||
        g_VideoDevice.Device()->Parameters().backBufferHeight != options.play.height) {
        return Fail("no back buffer of " + std::to_string(options.play.width) + "x" +
                    std::to_string(options.play.height));
    }
    g_EffectManager.SetDevice(nullptr);
    g_PostProcess.Init();
    // The saver's standing states, its projection included (cameras replace it).
    SetEditorRenderStates(g_VideoDevice, 0.70685834f, 0.57595867f);
    InstallDefaultProjection();

    InitNodeTypes();
    g_Scene.Setup();
    // Before loading: nodes may draw random numbers as they are made.
    platform::SRand(options.play.seed);
    TSceneLoadReport report;
    if (g_Scene.Load(scene.c_str(), &report) != 0) {
        return Fail("cannot read the scene " + scene.string());
    }
    g_Scene.Start();

    // Textures advance before the scene, and both use the same fixed step, so animated textures
    // and nodes stay in time.
    const int status = pictures.Play([](double step) {
        g_TextureManager.Update(float(step));
        g_Scene.Update(float(step));
        DrawFrame();
    });
    // The scene is stopped and then cleared before the device owned by RenderDevice is released at
    // scope exit.
    g_Scene.Stop();
    g_Scene.Clear();
    return status;
}
