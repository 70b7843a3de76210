#include "RenderDevice.h"

#include <cstdlib>

#include "app/CVideoDevice.h"
#include "media/effect/CEffectManager.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"

RenderDevice::~RenderDevice()
{
    if (open_) {
        g_EffectManager.Release();
        g_TextureManager.FreeAll();
        g_BufferManager.ReleaseAll();
        g_VideoDevice.Release();
    }
    window_.reset();
    platform::SetUiServices(nullptr);
}

bool RenderDevice::OpenWindow(int width, int height, std::string& error)
{
    // Nothing is shown: the off-screen driver needs no display. A driver the caller chose
    // (a real display, say) is kept.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::SetUiServices(&ui_);
    platform::WindowOptions options;
    options.title = "scenic-render";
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
    // A windowed device: its back buffer is the window's client area, whatever the mode table.
    g_VideoDevice.Settings().windowed = 1;
    return true;
}

bool RenderDevice::Open(int width, int height, std::string& error)
{
    if (!OpenWindow(width, height, error)) {
        return false;
    }
    // The window keeps the picture's size: the frames are drawn straight into it.
    g_VideoDevice.SetWindowPlacedByCaller(true);
    if (g_VideoDevice.CreateDevice(window_.get()) != 0 || !g_VideoDevice.HasDevice()) {
        error = "the graphics device could not be created";
        return false;
    }
    open_ = true;
    g_VideoDevice.SetRenderState(D3DRS_LIGHTING, 0);
    g_TextureManager.SetDevice(g_VideoDevice.Settings().displayFormat, window_.get());
    g_BufferManager.Init(window_.get());
    return true;
}
