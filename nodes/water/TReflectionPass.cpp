/*
 * Draws the mirror image for one water surface. The constructor makes a render target and a depth
 * surface, both kSize square. Render pushes the current target, clears its own, and mirrors the
 * view about the plane y = height. It then sets a clip plane for y = clipHeight, draws every
 * member of the group kGroup with culling flipped, and finally restores the view, the states and
 * the target.
 */
#include "nodes/water/TReflectionPass.h"

#include <algorithm>
#include <cmath>

#include "app/CVideoDevice.h"
#include "math/Plane.h"
#include "math/Scalar.h"
#include "media/effect/CEffectManager.h"
#include "platform/gpu/Device.h"
#include "scene/TScene.h"
#include "scene/TTypeGroups.h"

namespace {

constexpr int kRenderTarget = 3;
constexpr int kDepthSurface = 5;

// The plane 0·x + 1·y + 0·z - height = 0, that is y = height.
Plane WaterPlane(float height) { return Plane{0.0f, 1.0f, 0.0f, -height}; }

}  // namespace

TReflectionPass::TReflectionPass()
{
    // Not shared: each water draws its own mirror.
    target_ = g_TextureManager.Create(kSize, kSize, kRenderTarget, D3DFMT_A8R8G8B8, false);
    depth_ = g_TextureManager.Create(kSize, kSize, kDepthSurface, D3DFMT_D24S8, false);
}

TReflectionPass::~TReflectionPass()
{
    for (int index : {target_.index, depth_.index}) {
        if (index >= 0) {
            g_TextureManager.Free(index);
        }
    }
}

D3DCOLOR TReflectionPass::ClearColour(float r, float g, float b)
{
    // UnitToByte holds NaN at 0 and anything past 1 at 255.
    auto channel = [](float value) { return D3DCOLOR(UnitToByte(value)); };
    // Red goes in bits 16 … 23, green in 8 … 15 and blue in 0 … 7, with alpha left at 0.
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

Matrix TReflectionPass::MirroredView(const Matrix& view, float height)
{
    // The reflection is applied in world space, before the view.
    return MatrixReflect(WaterPlane(height)) * view;
}

void TReflectionPass::Render(float height, float clipHeight, D3DCOLOR clearColour)
{
    // Without the target or a free slot on the render-target stack, nothing is drawn and the
    // target keeps its old picture.
    if (!g_TextureManager.Texture(target_.index) || !g_TextureManager.PushRenderTarget()) {
        return;
    }
    g_TextureManager.SetRenderTarget(target_.index, depth_.index);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
    g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColour, 1.0f);
    g_EffectManager.SetTwoSided(true);

    const Matrix view = g_VideoDevice.GetView();
    const Matrix mirrored = MirroredView(view, height);
    g_VideoDevice.SetView(mirrored);
    Matrix toClip;
    // The world plane is carried into clip space by the inverse-transpose of the mirrored
    // view-projection. If that matrix cannot be inverted, no clip plane is set.
    if (MatrixInverse(mirrored * g_VideoDevice.GetProjection(), toClip)) {
        const Plane clip = PlaneTransform(WaterPlane(clipHeight), MatrixTranspose(toClip));
        const float plane[4] = {clip.a, clip.b, clip.c, clip.d};
        g_VideoDevice.Device()->SetClipPlane(0, plane);
        g_VideoDevice.SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
    }
    // A mirror turns every triangle's winding round: what faced the camera is culled unless the
    // culling turns with it.
    g_VideoDevice.SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    if (const TTypeGroup* group = g_Scene.GetGroup(kGroup)) {
        for (TNode* node : group->members) {
            g_Scene.DrawObject(node, true);
        }
    }
    // The states are set to fixed values: clip plane off and counter-clockwise culling.
    g_VideoDevice.SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    g_VideoDevice.SetView(view);
    g_EffectManager.SetTwoSided(false);
    g_TextureManager.PopRenderTarget();
}
