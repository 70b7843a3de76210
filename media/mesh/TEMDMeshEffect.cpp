// The effect path of mesh drawing: the technique's passes decide blending and alpha testing,
// the caller has set the effect's matrices and colour.
#include "app/CVideoDevice.h"
#include "media/mesh/TEMDMesh.h"

void TEMDMesh::SetEffectBones(const TEffectHandle& effect)
{
    g_EffectManager.SetMatrixArray(effect, "Bones", palette_.data(), int(palette_.size()));
}

void TEMDMesh::DrawEffect(const TEffectHandle& effect, std::string& technique)
{
    bindCount_ = 0;
    UpdateSkin(effect, technique);
    g_EffectManager.Begin(effect, technique);
    while (g_EffectManager.NextPass(effect)) {
        g_VideoDevice.SetRenderState(D3DRS_ALPHAREF, DWORD(alphaRef));
        lastMaterial_ = kNothingBound;
        DrawGroups(GroupPass::All);
        g_EffectManager.EndPass(effect);
    }
    g_EffectManager.End(effect);
    g_VideoDevice.SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    g_VideoDevice.SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    for (DWORD stage = 0; stage < 4; ++stage) {
        g_VideoDevice.SetTexture(stage, nullptr);
    }
}
