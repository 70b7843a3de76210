#pragma once
// Every effect file of "Data/Shaders" (general effects) and "Data/Shaders/EMD" (mesh effects),
// compiled once when the device is handed over and served by name afterwards. Callers keep an
// effect handle, set parameters by their names in the file, and run the passes of a technique
// around their draws:
//
//     effect = g_EffectManager.Find("Glow");            // once
//     g_EffectManager.SetFloat(effect, "fPower", 0.25f);  // per draw
//     g_EffectManager.Begin(effect, "Bloom");
//     while (g_EffectManager.NextPass(effect)) { draw; g_EffectManager.EndPass(effect); }
//     g_EffectManager.End(effect);
//
// A file that does not compile is left out and its messages go to the log; a handle of a name
// without an effect has index -1, and everything done with it does nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "math/Matrix.h"
#include "math/Vector.h"
#include "media/archive/MediaFiles.h"
#include "media/effect/CEffect.h"

namespace gpu {
class Device;
}
namespace platform {
class Window;
}

struct TEffectHandle {
    char name[128] = "";
    int32_t index = -1;
};

struct TEffectRecord {
    char fileName[256] = "";
    char folder[256] = "";
    bool meshEffect = false;
    std::unique_ptr<CEffect> effect;
};

class CEffectManager {
public:
    CEffectManager() = default;
    ~CEffectManager() = default;
    CEffectManager(const CEffectManager&) = delete;
    CEffectManager& operator=(const CEffectManager&) = delete;

    // Compiles every effect file on the video device's device, from the disk or the archive.
    // Handing the same device over again (after a reset) keeps what is compiled.
    void SetDevice(platform::Window* window);
    // Deletes every program and empties the table; before the device goes away.
    void Release();

    // The first effect whose file name is `name` + ".fx", letter case ignored.
    TEffectHandle Find(const std::string& name) const;

    void SetFloat(const TEffectHandle& effect, const std::string& parameter, float value);
    void SetFloatArray(const TEffectHandle& effect, const std::string& parameter, const float* values, int count);
    void SetVectorArray(const TEffectHandle& effect, const std::string& parameter, const Vec4* vectors, int count);
    void SetMatrix(const TEffectHandle& effect, const std::string& parameter, const Matrix& matrix);
    void SetMatrixArray(const TEffectHandle& effect, const std::string& parameter, const Matrix* matrices, int count);
    void CommitChanges(const TEffectHandle& effect);

    void Begin(const TEffectHandle& effect, const std::string& technique);
    bool NextPass(const TEffectHandle& effect);
    void EndPass(const TEffectHandle& effect);
    void End(const TEffectHandle& effect);
    // While set, every pass runs with culling off.
    void SetTwoSided(bool twoSided) { twoSided_ = twoSided; }
    bool TwoSided() const { return twoSided_; }

    // Effects keep no device objects that a reset loses.
    void OnDeviceLost() {}
    void OnDeviceReset() {}

    void SetUseArchive(bool useArchive) { source_.SetUseArchive(useArchive); }
    bool UseArchive() const { return source_.UseArchive(); }

    int EffectCount() const { return int(records_.size()); }
    const TEffectRecord* Record(int index) const;
    CEffect* Effect(const TEffectHandle& effect) const;
    // The handle whose passes are running, -1 when none.
    int InUse() const { return inUse_; }

private:
    void LoadFromDisk(gpu::Device& device);
    void LoadFromArchive(gpu::Device& device);
    void Add(gpu::Device& device, const std::string& fileName, const std::string& folder, bool meshEffect,
             const std::string& text);

    std::vector<TEffectRecord> records_;
    CMediaSource source_;
    gpu::Device* device_ = nullptr;
    platform::Window* window_ = nullptr;
    // The pass loop.
    int passCount_ = 0;
    int currentPass_ = 0;
    int inUse_ = -1;
    bool twoSided_ = false;
    bool cullSaved_ = false;
    DWORD savedCull_ = 0;
    std::vector<std::string> reportedTechniques_;
};

extern CEffectManager g_EffectManager;
