/*
 * Sets the device states for additive drawing in world space, and restores depth writes and
 * blending afterwards.
 */
#include "nodes/objects/CameraFacingQuad.h"

#include "app/CVideoDevice.h"

void BeginAddedLight()
{
    g_VideoDevice.SetWorld(Matrix::Identity());
    // With depth writes off, these quads leave the depth buffer unchanged for what is drawn after
    // them.
    g_VideoDevice.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    g_VideoDevice.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    g_VideoDevice.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
}

void EndAddedLight()
{
    // Only depth writes and blending are restored; the blend factors and alpha test stay as
    // BeginAddedLight set them.
    g_VideoDevice.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}
