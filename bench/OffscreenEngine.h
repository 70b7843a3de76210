#pragma once
// The engine on a hidden window for benchmarks of whole nodes: the video device (a fake adapter
// of exactly that size, so the back buffer is the window), the texture and buffer managers, the
// effects when asked, the editors' standing states, the node types and a query to wait on.
// Releases all of it, scene included, when it goes.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/CVideoDevice.h"
#include "app/EditorRenderStates.h"
#include "media/effect/CEffectManager.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "nodes/NodeFactories.h"
#include "platform/UiServices.h"
#include "platform/Window.h"
#include "scene/TScene.h"
#include "tests/support/FakeAdapterSource.h"

class OffscreenEngine {
public:
    bool Open(const char* title, int width, int height, bool withEffects)
    {
        platform::SetUiServices(&ui_);
        platform::WindowOptions options;
        options.title = title;
        options.width = width;
        options.height = height;
        options.visible = false;
        window_ = platform::Window::Create(options, nullptr);
        if (!window_) {
            return false;
        }
        std::vector<gpu::AdapterInfo> adapters{
            FakeAdapterSource::MakeAdapter(FakeAdapterSource::BothDepths({{width, height}}))};
        g_VideoDevice.SetAdapterSource(std::make_unique<FakeAdapterSource>(adapters));
        if (g_VideoDevice.Initialize() != 0) {
            return false;
        }
        g_VideoDevice.Settings().windowed = 1;
        if (g_VideoDevice.CreateDevice(window_.get()) != 0) {
            return false;
        }
        g_TextureManager.SetDevice(g_VideoDevice.Settings().displayFormat, window_.get());
        g_BufferManager.Init(window_.get());
        if (withEffects) {
            g_EffectManager.SetDevice(window_.get());
        }
        SetEditorRenderStates(g_VideoDevice, 0.7068583f, 0.5759587f);
        fence_ = g_VideoDevice.CreateQuery();
        InitNodeTypes();
        return true;
    }

    // Waits until GL has done everything issued so far.
    // One frame of the scene: cleared to black, updated by `seconds`, drawn, presented and
    // finished.
    void PlayFrame(float seconds)
    {
        g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f);
        g_VideoDevice.BeginScene();
        g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
        g_Scene.Update(seconds);
        g_Scene.Render(false);
        g_VideoDevice.EndScene();
        g_VideoDevice.Present();
        Finish();
    }

    void Finish()
    {
        g_VideoDevice.BeginQuery(fence_);
        g_VideoDevice.EndQuery(fence_);
        benchmark::DoNotOptimize(g_VideoDevice.QueryResult(fence_));
    }

    ~OffscreenEngine()
    {
        g_Scene.Stop();
        g_Scene.Clear();
        g_TextureManager.FreeAll();
        g_BufferManager.ReleaseAll();
        g_VideoDevice.Release();
        platform::SetUiServices(nullptr);
    }

private:
    std::unique_ptr<platform::Window> window_;
    platform::HeadlessUiServices ui_;
    int fence_ = -1;
};
