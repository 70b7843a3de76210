/*
 * Holds the fixed-function device setup the editors start from. Stage 0 multiplies the texture by
 * the vertex colour, and stage 1 multiplies a second texture, read with texture coordinates 0,
 * into that result. It also sets alpha testing, linear filtering, Gouraud shading and an identity
 * world. Depth testing and lighting end switched off. The projection is a perspective with the
 * fields of view given directly in radians.
 */
#include "app/EditorRenderStates.h"

#include <cmath>
#include <cstring>

#include "app/CVideoDevice.h"

namespace {

// Render states take a DWORD, so float states such as FOGEND must be passed as the float's own bit
// pattern. A plain conversion would pass the number 2200 rather than the bits of 2200.0f.
DWORD FloatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void SetFilters(CVideoDevice& video, DWORD sampler, D3DTEXTUREADDRESS address)
{
    video.SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    video.SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    video.SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    video.SetSamplerState(sampler, D3DSAMP_ADDRESSU, address);
    video.SetSamplerState(sampler, D3DSAMP_ADDRESSV, address);
}

}  // namespace

// Row-vector perspective with w equal to view z, so depth zn maps to 0 and zf maps to 1. Tracing z
// = zn gives (zn·zf − zf·zn)/(zf − zn) = 0. A horizontalFov of π/2 gives m[0][0] = 1/tan(π/4) = 1.
Matrix EditorProjection(float horizontalFov, float verticalFov)
{
    const float zn = 0.05f, zf = 300.0f;
    Matrix projection{};
    projection.m[0][0] = 1.0f / std::tan(horizontalFov / 2.0f);
    projection.m[1][1] = 1.0f / std::tan(verticalFov / 2.0f);
    projection.m[2][2] = zf / (zf - zn);
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -zf * zn / (zf - zn);
    return projection;
}

void SetEditorRenderStates(CVideoDevice& video, float horizontalFov, float verticalFov)
{
    video.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    video.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // Fog parameters are kept ready; fog itself stays off.
    video.SetRenderState(D3DRS_FOGSTART, FloatBits(0.0f));
    video.SetRenderState(D3DRS_FOGEND, FloatBits(2200.0f));
    video.SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    video.SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    video.SetRenderState(D3DRS_FOGCOLOR, 0xFFA0A0A0);

    video.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    video.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    video.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    video.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    video.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    video.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    video.SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    video.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    video.SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    video.SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    video.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);

    video.SetRenderState(D3DRS_ALPHAREF, 48);
    video.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    // Samplers 0 and 1 repeat their texture across coordinates; sampler 2 clamps at the edges.
    SetFilters(video, 0, D3DTADDRESS_WRAP);
    SetFilters(video, 1, D3DTADDRESS_WRAP);
    SetFilters(video, 2, D3DTADDRESS_CLAMP);
    video.SetRenderState(D3DRS_DITHERENABLE, 1);
    video.SetRenderState(D3DRS_SPECULARENABLE, 0);
    video.SetRenderState(D3DRS_NORMALIZENORMALS, 1);
    video.SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    video.SetWorld(Matrix::Identity());

    // The projection is set each time these states are applied, so a change of field of view takes
    // effect on the next call.
    video.SetProjection(EditorProjection(horizontalFov, verticalFov));

    for (DWORD sampler = 0; sampler < 4; ++sampler) {
        video.SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        video.SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }
    // Depth testing and lighting end switched off, whatever earlier states set.
    video.SetRenderState(D3DRS_ZENABLE, 0);
    video.SetRenderState(D3DRS_LIGHTING, 0);
}
