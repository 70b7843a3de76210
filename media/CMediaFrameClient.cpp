/*
 * Forwards the application's device events to the global resource managers: setup when a device
 * appears, release and recreate around a reset, per-frame texture updates, and release at
 * shutdown.
 */
#include "media/CMediaFrameClient.h"

#include "app/CVideoDevice.h"
#include "app/ICore.h"
#include "media/effect/CEffectManager.h"
#include "media/effect/CPostProcessFilters.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "media/mesh/CMeshCache.h"

void CMediaFrameClient::OnDeviceCreated()
{
    // Without a device, no manager is handed the window.
    if (!g_VideoDevice.HasDevice()) {
        return;
    }
    platform::Window* window = application_.MainWindow();
    g_TextureManager.SetDevice(g_VideoDevice.Settings().displayFormat, window);
    g_BufferManager.Init(window);
    g_EffectManager.SetDevice(window);
    g_MeshCache.SetWindow(window);
    g_PostProcess.Init();
}

void CMediaFrameClient::OnDeviceLost()
{
    // Only the texture and effect managers take part in a lost or reset device.
    g_TextureManager.OnDeviceLost();
    g_EffectManager.OnDeviceLost();
}

void CMediaFrameClient::OnDeviceReset()
{
    g_TextureManager.OnDeviceReset();
    g_EffectManager.OnDeviceReset();
}

void CMediaFrameClient::OnTimeElapsed(float seconds) { g_TextureManager.Update(seconds); }

void CMediaFrameClient::OnShutdown()
{
    g_EffectManager.Release();
    g_TextureManager.FreeAll();
    g_BufferManager.ReleaseAll();
}
