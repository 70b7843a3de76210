/*
 * Draws the pointer in two passes from one batch: first the mask, then the picture, each with its
 * own blend states.
 */
#include "gui/CGuiMousePointer.h"

#include "app/CVideoDevice.h"

void CGuiMousePointer::Load()
{
    batch_.Create();
    picture_ = g_TextureManager.Load(kPicture, kFolder, true);
    mask_ = g_TextureManager.Load(kMask, kFolder, true);
}

void CGuiMousePointer::Draw(float x, float y)
{
    // ZERO and INVSRCCOLOR multiply the screen by one minus the mask colour, so white parts of the
    // mask turn black; the picture is then added over them.
    DrawPass(mask_, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR, x, y);
    DrawPass(picture_, D3DBLEND_SRCALPHA, D3DBLEND_ONE, x, y);
}

void CGuiMousePointer::DrawPass(const TTextureHandle& picture, DWORD sourceBlend, DWORD destinationBlend, float x,
                                float y)
{
    g_VideoDevice.SetRenderState(D3DRS_SRCBLEND, sourceBlend);
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, destinationBlend);
    const TGuiQuad quad{{x - kLeftOffset, y, kWidth, kHeight}, 0.0f, 0.0f, 1.0f, 1.0f};
    batch_.Add(quad, D3DCOLOR(0xFFFFFFFF), kDepth, picture.index);
    // Flushed on every pass so that each quad is drawn under its own blend states.
    batch_.Flush();
}
