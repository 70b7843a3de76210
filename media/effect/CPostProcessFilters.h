#pragma once
// The post-process pass between the drawn scene and the overlays: a registry of named filter
// chains and the fixed off-screen targets they run through. Each enabled chain starts from a
// copy of the finished frame and runs its stages in order: "DownFilter" and "UpFilter" switch
// between the full (1024 x 768) and the reduced (200 x 120) working resolution, every other
// stage is a technique of the effect named like the chain, drawn as one full-screen quad from
// the previous stage's result into the next target; the last stage draws onto the frame.
// The mechanism knows nothing of what the chains do (the glow node defines the only one).

#include <cstdint>
#include <string>

#include "media/effect/CEffectManager.h"

struct TPostChainParameter {
    char name[128] = "";
    float value = 0.0f;
};

struct TPostChain {
    static constexpr int kMaxParameters = 30;
    static constexpr int kMaxStages = 30;
    char name[256] = "";
    TPostChainParameter parameters[kMaxParameters];
    int parameterCount = 0;
    char stages[kMaxStages][32] = {};
    int stageCount = 0;
    bool enabled = true;
};

class CPostProcessFilters {
public:
    static constexpr int kMaxChains = 100;
    static constexpr int kFullWidth = 1024;
    static constexpr int kFullHeight = 768;
    static constexpr int kSmallWidth = 200;
    static constexpr int kSmallHeight = 120;

    CPostProcessFilters() = default;
    CPostProcessFilters(const CPostProcessFilters&) = delete;
    CPostProcessFilters& operator=(const CPostProcessFilters&) = delete;

    // After the texture and buffer managers have the device: the targets, the quad, an empty
    // registry.
    void Init();
    // Runs every enabled chain over the frame drawn so far.
    void Apply();

    // A chain of that name (letter case ignored) becomes current with no stages and no
    // parameters, keeping its enabled flag; otherwise a new enabled chain is appended.
    void DefineChain(const std::string& name);
    void AddStage(const std::string& name);
    void AddParameter(const std::string& name, float value);
    // The first chain of that name becomes current and every parameter of that name takes the
    // value; nothing happens without such a chain.
    void SetParameter(const std::string& chain, const std::string& name, float value);
    void EnableChain(const std::string& name, bool on);

    int ChainCount() const { return chainCount_; }
    const TPostChain* Chain(int index) const;
    int CurrentChain() const { return current_; }

    // Texture-manager indices of the targets, -1 before Init.
    int BackBufferCopy() const { return backBufferCopy_; }
    int ChainInput() const { return chainInput_; }
    int FullA() const { return fullA_; }
    int FullB() const { return fullB_; }
    int SmallA() const { return smallA_; }
    int SmallB() const { return smallB_; }
    int ChainDepth() const { return chainDepth_; }
    int QuadBuffer() const { return quad_; }

private:
    void RunChain(int index);

    TPostChain chains_[kMaxChains];
    int chainCount_ = 0;
    int current_ = -1;
    bool reported_[kMaxChains] = {};  // a chain that cannot run was logged
    int backBufferCopy_ = -1;
    int chainInput_ = -1;
    int fullA_ = -1;
    int fullB_ = -1;
    int smallA_ = -1;
    int smallB_ = -1;
    int chainDepth_ = -1;
    int quad_ = -1;
};

extern CPostProcessFilters g_PostProcess;
