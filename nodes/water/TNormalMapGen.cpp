/*
 * Builds and fills the water's generated normal map. The constructor makes a dynamic 16-bit height
 * texture the size of the noise field, a 256 × 256 render target with its depth surface, and a
 * screen quad. Each Regenerate runs the noise at the current time, copies it into the height
 * texture, and then draws the quad through the effect into the render target.
 */
#include "nodes/water/TNormalMapGen.h"

#include "app/CVideoDevice.h"
#include "media/effect/CEffectManager.h"
#include "media/mesh/CBufferManager.h"

namespace {

// Texture kinds of the texture manager.
constexpr int kDynamic = 0;
constexpr int kRenderTarget = 3;
constexpr int kDepthSurface = 5;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

}  // namespace

TNormalMapGen::TNormalMapGen(int, int)
{
    heightMap_ = g_TextureManager.Create(TWaterNoise::kField, TWaterNoise::kField, kDynamic, D3DFMT_L16, false);
    normalMap_ = g_TextureManager.Create(kMapSize, kMapSize, kRenderTarget, D3DFMT_A16B16G16R16, false);
    depth_ = g_TextureManager.Create(kMapSize, kMapSize, kDepthSurface, D3DFMT_D24S8, false);
    g_BufferManager.CreateScreenQuad(quad_);
}

TNormalMapGen::~TNormalMapGen()
{
    // Only handles with an index of 0 or above are freed.
    for (int index : {heightMap_.index, normalMap_.index, depth_.index}) {
        if (index >= 0) {
            g_TextureManager.Free(index);
        }
    }
}

void TNormalMapGen::Regenerate()
{
    noise_.Regenerate(time, falloff, frequencyFactor, octaves);
    Upload();
    DrawNormals();
}

void TNormalMapGen::Upload()
{
    int pitch = 0;
    auto* target = static_cast<uint8_t*>(g_TextureManager.Lock(heightMap_.index, 0, pitch));
    // If the lock fails, the height texture keeps the previous heights and DrawNormals still runs
    // on them.
    if (!target) {
        return;
    }
    noise_.WriteTexels(target, pitch);
    g_TextureManager.Unlock(heightMap_.index, 0);
}

void TNormalMapGen::DrawNormals()
{
    const TEffectHandle effect = g_EffectManager.Find(kEffect);
    // Nothing is drawn without the effect, the target texture, or room on the render-target stack;
    // in that case the normal map keeps its last contents.
    if (effect.index < 0 || !g_TextureManager.Texture(normalMap_.index) || !g_TextureManager.PushRenderTarget()) {
        return;
    }
    g_TextureManager.SetRenderTarget(normalMap_.index, depth_.index);
    g_BufferManager.WriteQuad(quad_, 0.0f, 0.0f, 1.0f, 1.0f, kWhite, 0.0f, 0.0f, 1.0f, 1.0f, 0.75f);
    g_BufferManager.BindVertices(0, quad_);
    g_TextureManager.Bind(0, heightMap_.index);
    g_EffectManager.Begin(effect, kTechnique);
    while (g_EffectManager.NextPass(effect)) {
        g_EffectManager.CommitChanges(effect);
        g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        g_EffectManager.EndPass(effect);
    }
    g_EffectManager.End(effect);
    // Popping restores the render target that was pushed above.
    g_TextureManager.PopRenderTarget();
}
