/*
 * Runs the scene from the archive on the engine's global managers. InitDevice makes the device,
 * hands it to the managers and shows the loading screen. LoadContent then loads and starts the
 * scene, and the shell calls Frame repeatedly with its clock. Two flags, deviceMade_ and
 * contentLoaded_, record how far set-up got. Stop uses them to undo only what was done, so it can
 * run from the destructor and again without harm.
 */
#include "saver/CSaverPlayback.h"

#include <cstdio>

#include "anim/CAnimGraphCache.h"
#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "app/EditorRenderStates.h"
#include "media/archive/MediaFiles.h"
#include "media/effect/CEffectManager.h"
#include "media/effect/CPostProcessFilters.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "media/mesh/CMeshCache.h"
#include "media/sound/SoundManager.h"
#include "nodes/NodeFactories.h"
#include "nodes/logic/CameraProjection.h"
#include "platform/Window.h"
#include "saver/RegistryStore.h"
#include "scene/TScene.h"

namespace {

// Fields of view of the saver's projection: 40.5 degrees across, 33 degrees up.
constexpr float kHorizontalFov = 0.70685834f;
constexpr float kVerticalFov = 0.57595867f;

constexpr const char* kSceneEntry = "Data\\Scene.xml";

// All five file-reading managers switch together. InitDevice turns the switch on before the device
// is handed out, and Stop turns it off after everything is released.
void SetManagersReadArchive(bool useArchive)
{
    g_TextureManager.SetUseArchive(useArchive);
    g_EffectManager.SetUseArchive(useArchive);
    g_MeshCache.SetUseArchive(useArchive);
    g_AnimGraphCache.SetUseArchive(useArchive);
    g_SoundManager.SetUseArchive(useArchive);
}

// Every manager gets the same window. The texture manager also takes the display format the device
// was created with.
void HandDeviceToManagers(platform::Window* window)
{
    // The switch comes first: the effect manager loads every effect as it takes the device.
    SetManagersReadArchive(true);
    g_TextureManager.SetDevice(g_VideoDevice.Settings().displayFormat, window);
    g_BufferManager.Init(window);
    g_EffectManager.SetDevice(window);
    g_MeshCache.SetWindow(window);
    g_SoundManager.Init(window);
}

// A disabled channel is muted rather than skipped: with music off and musicVolume 80, the music
// volume sent is 0. The master volume applies either way.
void SetVolumes(const SaverSettings& settings)
{
    g_SoundManager.SetVolume(settings.masterVolume);
    g_SoundManager.SetMusicVolume(settings.musicEnabled ? settings.musicVolume : 0);
    g_SoundManager.SetEffectsVolume(settings.effectsEnabled ? settings.soundVolume : 0);
}

}  // namespace

CSaverPlayback::~CSaverPlayback() { Stop(); }

bool CSaverPlayback::HasDevice() const { return g_VideoDevice.HasDevice(); }

// With desktop settings, the window's client size picks the mode through SelectWindowMode.
// Otherwise the settings' width, height, bit count and multisample type choose a listed mode.
bool CSaverPlayback::InitDevice(platform::Window* mainWindow)
{
    if (settings_.useDesktopSettings && mainWindow) {
        // The picture fills the window (the monitor, the test window, a locker's window) at its
        // own size and shape, listed as a mode or not.
        int width = settings_.width, height = settings_.height;
        mainWindow->ClientSize(width, height);
        g_VideoDevice.SelectWindowMode(width, height, settings_.bitCount, settings_.multisampleType);
    } else {
        g_VideoDevice.SelectMode(settings_.width, settings_.height, settings_.bitCount, settings_.multisampleType);
    }
    g_VideoDevice.SetWindowPlacedByCaller(true);
    // A failure returns while deviceMade_ is still false, so a later Stop skips every release. A
    // CreateDevice result of 2 counts as failure, and so does having no device afterwards.
    if (g_VideoDevice.CreateDevice(mainWindow) == 2 || !g_VideoDevice.HasDevice()) {
        return false;
    }
    // Set as soon as the device exists, so Stop releases it even if the caller gives up after this
    // point.
    deviceMade_ = true;

    HandDeviceToManagers(mainWindow);
    SetVolumes(settings_);
    // The gamma percentage goes in as the device brightness. Stop puts it back to 100.
    g_VideoDevice.Settings().brightness = settings_.gamma;
    g_VideoDevice.ApplyBrightness();

    g_Log.Write("Create D3D_Device Complete");
    SetupRenderStates();
    g_Log.Write("Init D3D_Device Complete");
    g_PostProcess.Init();
    // The loading pictures are presented before LoadContent starts, so the screen is not blank
    // while the scene loads.
    overlay_.ShowLoadingScreen();
    return true;
}

void CSaverPlayback::LoadContent()
{
    // Without a device nothing is loaded and contentLoaded_ stays false, so Stop will not touch
    // the scene.
    if (!deviceMade_) {
        return;
    }
    overlay_.LoadGlyphs();
    InitNodeTypes();
    g_Scene.Setup();
    // The scene is read from a path, so the archive entry is copied to a temporary file and
    // removed right after loading. An empty name means no file was made; the scene is then not
    // loaded, but it is still started.
    const std::string sceneFile = ExtractToTempFile(kSceneEntry, "scene");
    if (!sceneFile.empty()) {
        g_Scene.Load(sceneFile.c_str());
        std::remove(sceneFile.c_str());
    }
    g_Scene.Start();
    // Tells Stop that the scene must be stopped and cleared.
    contentLoaded_ = true;
    g_Log.Write("All Data Was Loaded.");
}

// Must come before the first Frame. Otherwise the first elapsed time is measured from 0.
void CSaverPlayback::StartClock(uint32_t nowMs) { lastFrameTime_ = nowMs; }

void CSaverPlayback::Frame(uint32_t nowMs)
{
    if (!g_VideoDevice.HasDevice()) {
        return;
    }
    // The clock wraps like timeGetTime; a step backwards counts as no time.
    const int32_t elapsed = int32_t(nowMs - lastFrameTime_);
    lastFrameTime_ = nowMs;
    const float milliseconds = elapsed < 0 ? 0.0f : float(elapsed);

    const HRESULT level = g_VideoDevice.TestCooperativeLevel();
    // The clock has already moved on, so the time spent with a lost device is not replayed as one
    // long step later.
    if (level == D3DERR_DEVICELOST) {
        return;
    }
    if (level == D3DERR_DEVICENOTRESET) {
        // The saver never resets the device itself; it waits for the run to end.
        g_Log.Write("Device was lost.");
        g_Log.Write("Try to restore.");
        g_Log.Write("Restore state to complete.");
        g_Log.Write("");
        lastFrameTime_ = nowMs;
        return;
    }
    // For example, 16 ms becomes 0.016 s for the texture and scene updates.
    const float seconds = milliseconds * 0.001f;
    g_TextureManager.Update(seconds);
    g_SoundManager.Update();
    g_Scene.Update(seconds);
    UpdateView(seconds);
    Render();
    // Only frames that got this far are counted, so lost-device ticks do not raise the
    // frames-per-second figure.
    ++frameCounter_;
}

void CSaverPlayback::OnSecondTimer()
{
    // Each timer tick turns the frames counted since the previous tick into the shown value, then
    // restarts the count.
    framesPerSecond_ = frameCounter_;
    frameCounter_ = 0;
}

void CSaverPlayback::Stop()
{
    // The scene goes first, before the managers and the device it drew with are released.
    if (contentLoaded_) {
        g_Scene.Stop();
        g_Scene.Clear();
        contentLoaded_ = false;
    }
    if (!deviceMade_) {
        return;
    }
    // Cleared before releasing, so a second call returns at the check above.
    deviceMade_ = false;
    if (g_VideoDevice.HasDevice()) {
        // The desktop gets its normal gamma back before anything else is released.
        g_VideoDevice.Settings().brightness = 100;
        g_VideoDevice.ApplyBrightness();
    }
    // Release order is effects, textures, buffers, the device, then sound. The archive switch goes
    // off last.
    g_EffectManager.Release();
    g_TextureManager.FreeAll();
    g_BufferManager.ReleaseAll();
    g_VideoDevice.Release();
    g_SoundManager.Shutdown();
    SetManagersReadArchive(false);
}

SaverSettings CSaverPlayback::ReadPlayedSettings()
{
    // Built for SaverVariant::Scenic whichever shell is running. Registry values override the
    // archive's settings file, which overrides the defaults.
    CSaverConfig config(SaverVariant::Scenic);
    config.ReadSettingsFiles(ArchiveFileLoader());
    CRegistryStore store;
    config.ReadRegistry(store);
    return config.current;
}

// The projection's fields of view go to the shared editor render states once, after the device is
// made.
void CSaverPlayback::SetupRenderStates() { SetEditorRenderStates(g_VideoDevice, kHorizontalFov, kVerticalFov); }

void CSaverPlayback::UpdateView(float)
{
    // Camera nodes that draw with their own view replace this one for the frame.
    g_VideoDevice.SetView(SceneCameraView(g_Scene.view));
}

void CSaverPlayback::DrawScene()
{
    // These states are set on every call because the overlay's EndBlendedOverlay and the loading
    // screen leave other ones behind. This pass blends additively and uses an alpha reference of
    // 5, not the overlay's 1.
    g_VideoDevice.SetRenderState(D3DRS_LIGHTING, 0);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
    g_VideoDevice.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    g_VideoDevice.SetRenderState(D3DRS_ALPHAREF, 5);
    // The post-process pass runs over the finished scene, before the overlay is drawn.
    g_Scene.Render(true);
    g_PostProcess.Apply();
}

void CSaverPlayback::Render()
{
    // Colour and depth are cleared to opaque black every frame. The scene and the overlay then
    // share one BeginScene/EndScene pair, so the clock and counter sit on top of the
    // post-processed image.
    g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f);
    g_VideoDevice.BeginScene();
    DrawScene();
    overlay_.DrawOverlay(settings_, framesPerSecond_);
    g_VideoDevice.EndScene();
    g_VideoDevice.Present();
}
