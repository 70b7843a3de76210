/*
 * Keeps a registry of named post-process chains and runs them over the finished frame. DefineChain
 * finds or appends a chain and makes it current, and AddStage and AddParameter then fill whichever
 * chain is current, so they must come after it. SetParameter and RunChain also move current_, so
 * later AddStage and AddParameter calls go to that chain. Apply copies the frame once, and
 * RunChain gives each enabled chain a fresh copy of it. RunChain then draws the chain's stages
 * through pairs of targets at full or reduced size, and the last stage draws into the frame's own
 * target. Init must run first, because every target index starts at -1.
 */
#include "media/effect/CPostProcessFilters.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"

CPostProcessFilters g_PostProcess;

namespace {

constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

// Copies at most N - 1 characters and always adds a terminator. A 300-character name in a 256-byte
// array keeps its first 255 characters, and a stage name in its 32-byte slot keeps 31.
template <size_t N>
void CopyText(char (&target)[N], const std::string& text)
{
    size_t n = std::min(text.size(), N - 1);
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

// Ignores letter case, and both strings must end together. "Glow" matches "GLOW", but "glow" does
// not match "glows": the loop stops with *a at the terminator and *b at 's'.
bool SameName(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    return *a == *b;
}

bool IsFilterSwitch(const char* stage) { return SameName(stage, "DownFilter") || SameName(stage, "UpFilter"); }

}  // namespace

// Creates the seven textures and the quad, then empties the registry, so calling it again drops
// every chain.
void CPostProcessFilters::Init()
{
    auto target = [](int width, int height) {
        return g_TextureManager.Create(width, height, kKindRenderTarget, D3DFMT_A8R8G8B8, false).index;
    };
    fullA_ = target(kFullWidth, kFullHeight);
    fullB_ = target(kFullWidth, kFullHeight);
    chainDepth_ = g_TextureManager.Create(kFullWidth, kFullHeight, kKindDepthSurface, D3DFMT_D16, false).index;
    smallA_ = target(kSmallWidth, kSmallHeight);
    smallB_ = target(kSmallWidth, kSmallHeight);
    chainInput_ = target(kFullWidth, kFullHeight);
    backBufferCopy_ = target(kFullWidth, kFullHeight);

    g_BufferManager.CreateScreenQuad(quad_);
    g_BufferManager.WriteQuad(quad_, 0, 0, 1, 1, kWhite, 0, 0, 1, 1, 0.75f);
    chainCount_ = 0;
    current_ = -1;
}

// An index outside 0 … chainCount_ - 1 gives nullptr, never an unused slot of the fixed array.
const TPostChain* CPostProcessFilters::Chain(int index) const
{
    return index >= 0 && index < chainCount_ ? &chains_[index] : nullptr;
}

void CPostProcessFilters::DefineChain(const std::string& name)
{
    // The name is cut the same way as a stored chain name, so a name longer than 255 characters
    // still finds the chain it created.
    char wanted[256];
    CopyText(wanted, name);
    for (int i = 0; i < chainCount_; ++i) {
        if (SameName(chains_[i].name, wanted)) {
            current_ = i;
            // Redefining a chain keeps its slot, name and enabled flag. Clearing reported_ means
            // that a rebuilt chain which still cannot run is logged again.
            chains_[i].stageCount = 0;
            chains_[i].parameterCount = 0;
            reported_[i] = false;
            return;
        }
    }
    // When all slots are used, current_ becomes -1, so the AddStage and AddParameter calls that
    // follow are dropped instead of filling some other chain.
    if (chainCount_ >= kMaxChains) {
        g_Log.Write("Post-process chain %s not defined: the registry holds %d chains", wanted, kMaxChains);
        current_ = -1;
        return;
    }
    TPostChain& chain = chains_[chainCount_];
    chain = TPostChain{};
    CopyText(chain.name, name);
    reported_[chainCount_] = false;
    current_ = chainCount_++;
}

void CPostProcessFilters::AddStage(const std::string& name)
{
    // With no current chain (before any DefineChain, or after a refused one) the stage is dropped
    // without a log line.
    if (current_ < 0) {
        return;
    }
    TPostChain& chain = chains_[current_];
    if (chain.stageCount >= TPostChain::kMaxStages) {
        g_Log.Write("Post-process chain %s: stage %s left out, a chain has at most %d stages", chain.name, name.c_str(),
                    TPostChain::kMaxStages);
        return;
    }
    CopyText(chain.stages[chain.stageCount++], name);
}

void CPostProcessFilters::AddParameter(const std::string& name, float value)
{
    if (current_ < 0) {
        return;
    }
    TPostChain& chain = chains_[current_];
    if (chain.parameterCount >= TPostChain::kMaxParameters) {
        g_Log.Write("Post-process chain %s: parameter %s left out, a chain has at most %d parameters", chain.name,
                    name.c_str(), TPostChain::kMaxParameters);
        return;
    }
    TPostChainParameter& parameter = chain.parameters[chain.parameterCount++];
    CopyText(parameter.name, name);
    parameter.value = value;
}

void CPostProcessFilters::SetParameter(const std::string& chainName, const std::string& name, float value)
{
    char wanted[256];
    CopyText(wanted, chainName);
    for (int i = 0; i < chainCount_; ++i) {
        if (SameName(chains_[i].name, wanted)) {
            current_ = i;
            for (int p = 0; p < chains_[i].parameterCount; ++p) {
                // Chain names match without regard to case, but parameter names must match
                // exactly. Every parameter with that name is updated, and none is added when
                // nothing matches.
                if (name == chains_[i].parameters[p].name) {
                    chains_[i].parameters[p].value = value;
                }
            }
            return;
        }
    }
}

void CPostProcessFilters::EnableChain(const std::string& name, bool on)
{
    char wanted[256];
    CopyText(wanted, name);
    // Every chain whose name matches is switched; an unknown name changes nothing.
    for (int i = 0; i < chainCount_; ++i) {
        if (SameName(chains_[i].name, wanted)) {
            chains_[i].enabled = on;
        }
    }
}

void CPostProcessFilters::Apply()
{
    // Without vertex shader 2.0 support no chain runs and the frame stays as drawn.
    if (!g_VideoDevice.VertexShaderSupported(2, 0)) {
        return;
    }
    // The copy of the frame is made only for chains that will read it: on most frames there is
    // none, and a whole-frame copy is among the dearest things a frame does.
    bool anyEnabled = false;
    for (int i = 0; i < chainCount_; ++i) {
        anyEnabled = anyEnabled || chains_[i].enabled;
    }
    if (!anyEnabled) {
        return;
    }
    // All enabled chains share this one copy, taken before the first of them draws, so no chain
    // sees what an earlier one drew.
    g_TextureManager.CopyBackBuffer(backBufferCopy_);
    for (int i = 0; i < chainCount_; ++i) {
        if (chains_[i].enabled) {
            RunChain(i);
        }
    }
}

void CPostProcessFilters::RunChain(int index)
{
    TPostChain& chain = chains_[index];
    // A chain of several stages ending in a resolution switch would never give the frame its
    // render target back.
    if (chain.stageCount > 1 && IsFilterSwitch(chain.stages[chain.stageCount - 1])) {
        // reported_ limits the log line to one per definition of the chain instead of one per call
        // of Apply.
        if (!reported_[index]) {
            reported_[index] = true;
            g_Log.Write("Post-process chain %s not run: its last stage %s draws nothing onto the frame", chain.name,
                        chain.stages[chain.stageCount - 1]);
        }
        return;
    }

    g_BufferManager.BindVertices(0, quad_);
    // Running a chain makes it current, so AddStage or AddParameter called after Apply fill this
    // chain.
    current_ = index;
    g_TextureManager.Copy(backBufferCopy_, chainInput_);
    int source = chainInput_;
    int target = fullA_;
    bool full = true;
    int toggle = 0;
    // A single-stage chain pushes no target: it draws straight onto whatever target is bound,
    // which is the frame.
    bool several = chain.stageCount > 1;
    int viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    if (several) {
        if (!g_TextureManager.PushRenderTarget()) {
            return;  // the frame's target could not be kept, so it could not be given back
        }
        g_VideoDevice.GetViewport(viewX, viewY, viewWidth, viewHeight);
    }
    // The effect is looked up by the chain's name, and every chain parameter is set on it once,
    // before the first stage.
    TEffectHandle effect = g_EffectManager.Find(chain.name);
    for (int p = 0; p < chain.parameterCount; ++p) {
        g_EffectManager.SetFloat(effect, chain.parameters[p].name, chain.parameters[p].value);
    }
    float texelX = 1.0f / float(kFullWidth);
    float texelY = 1.0f / float(kFullHeight);

    for (int k = 0; k < chain.stageCount; ++k) {
        const char* stage = chain.stages[k];
        // UpFilter at reduced size copies source into fullA_ and restarts the full-size
        // alternation there; at full size it does nothing. DownFilter below does the same with
        // smallA_. Neither one draws.
        if (SameName(stage, "UpFilter")) {
            if (!full) {
                g_TextureManager.Copy(source, fullA_);
                target = fullA_;
                toggle = 0;
                full = true;
            }
            continue;
        }
        if (SameName(stage, "DownFilter")) {
            if (full) {
                g_TextureManager.Copy(source, smallA_);
                target = smallA_;
                toggle = 0;
                full = false;
            }
            continue;
        }
        if (several) {
            // Every drawing stage except the last renders into target with the shared depth
            // surface and a viewport of the working size. The last one restores the frame's target
            // and the viewport saved before the loop.
            if (k != chain.stageCount - 1) {
                g_TextureManager.SetRenderTarget(target, chainDepth_);
                g_VideoDevice.SetViewport(0, 0, full ? kFullWidth : kSmallWidth, full ? kFullHeight : kSmallHeight);
            } else {
                g_TextureManager.PopRenderTarget();
                g_VideoDevice.SetViewport(viewX, viewY, viewWidth, viewHeight);
            }
        }
        // The texture coordinates reach slightly past 1: 1 + 0.5/1024 ≈ 1.00049 across at full
        // size, and 1 + 1/200 = 1.005 at reduced size.
        float uRight = full ? 1.0f + 0.5f / float(kFullWidth) : 1.0f + 1.0f / float(kSmallWidth);
        float vBottom = full ? 1.0f + 0.5f / float(kFullHeight) : 1.0f + 1.0f / float(kSmallHeight);
        g_BufferManager.WriteQuad(quad_, 0, 0, 1, 1, kWhite, 0, 0, uRight, vBottom, 0.75f);
        g_EffectManager.SetFloat(effect, "fTexelSizeX", texelX);
        g_EffectManager.SetFloat(effect, "fTexelSizeY", texelY);
        // The stage name selects the technique, and each of its passes draws the quad as a
        // two-triangle strip, with source bound at slot 0.
        g_EffectManager.Begin(effect, stage);
        while (g_EffectManager.NextPass(effect)) {
            g_TextureManager.Bind(0, source);
            g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
            g_EffectManager.EndPass(effect);
        }
        g_EffectManager.End(effect);

        // The result just drawn becomes the next source, and target alternates. With three
        // full-size stages, stage 0 draws chainInput_ into fullA_, stage 1 draws fullA_ into
        // fullB_, and stage 2 draws fullB_ onto the frame.
        source = target;
        toggle = 1 - toggle;
        if (full) {
            target = toggle ? fullB_ : fullA_;
            texelX = 1.0f / float(kFullWidth);
            texelY = 1.0f / float(kFullHeight);
        } else {
            target = toggle ? smallB_ : smallA_;
            texelX = 1.0f / float(kSmallWidth);
            texelY = 1.0f / float(kSmallHeight);
        }
    }
}
