#pragma once
// One compiled effect file: its parameters with their current values, and for every pass the
// GL programs that run it. A pass names a vertex shader, a pixel shader, both or neither: a
// missing vertex shader is replaced by the built-in transform (world-view-projection, or
// pre-transformed pixels for XYZRHW streams, which never run an effect's vertex shader), a
// missing pixel shader by the texture-stage cascade that the device's stage states describe.
// Programs are built when a pass first meets a combination and kept.
//
// Begin saves every state the technique assigns and End puts them back, so that states the
// caller sets during a pass survive only where the technique does not touch them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "media/effect/TEffectFile.h"

namespace gpu {
class Device;
}

class CEffect {
public:
    CEffect() = default;
    ~CEffect() = default;
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    // Parses and compiles every pass; false with the messages ("Name.fx(line): text").
    bool Load(const std::string& fileName, const std::string& text, gpu::Device& device,
              std::vector<std::string>& messages);
    // Deletes the programs; the device the effect was compiled on must still exist.
    void Release();

    // Parameters by name. Floats fill the parameter's floats in order; vectors fill the
    // elements of a vector parameter (as many components each as it has); matrices are
    // row-major. False when the effect has no such parameter.
    bool SetFloats(const std::string& name, const float* values, int count);
    bool SetVectors(const std::string& name, const float* xyzw, int count);
    bool SetMatrices(const std::string& name, const float* rowMajor, int count);
    // Sends values set since the pass began, and the alpha-test and texture-factor states.
    void CommitChanges();

    // The technique's pass count; 0 when the effect has no such technique.
    int Begin(const std::string& technique);
    void BeginPass(int pass);
    void EndPass();
    void End();

    const TEffectFile& File() const { return file_; }
    const std::string& Name() const { return name_; }
    bool HasTechnique(const std::string& technique) const;
    // Programs built so far (for tests and benchmarks).
    int ProgramCount() const { return int(programs_.size()); }

private:
    struct Parameter {
        const TEffectParameter* declaration = nullptr;
        std::vector<float> values;
        uint64_t version = 1;
    };
    struct Program {
        uint32_t id = 0;
        bool failed = false;
        bool usesEffectCode = false;
        std::vector<uint64_t> uploaded;  // parameter versions this program holds
    };
    enum class VertexStage { Effect, Transformed, Pretransformed };
    struct FixedStage {
        DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
        int texCoordSet;
        int textureType;  // 0 2D, 1 cube, 2 volume
    };

    Parameter* FindParameter(const std::string& name);
    std::string VertexSource(const TEffectPass& pass, VertexStage stage, bool diffuse, bool specular) const;
    std::string FragmentSource(const TEffectPass& pass, const std::vector<FixedStage>* fixed) const;
    std::string Declarations(bool vertex, bool withEffectCode) const;
    Program* ProgramFor(int pass, VertexStage stage, bool diffuse, bool specular, const std::vector<FixedStage>* fixed,
                        std::vector<std::string>* messages);
    void Upload(Program& program);
    void ApplyState(const TEffectState& state);
    void SaveState(const TEffectState& state);
    std::vector<FixedStage> CurrentStages() const;
    void Report(const std::string& log, std::vector<std::string>& messages) const;

    std::string name_;
    TEffectFile file_;
    gpu::Device* device_ = nullptr;
    std::vector<Parameter> parameters_;
    std::map<std::string, Program> programs_;
    // The pass loop.
    int technique_ = -1;
    int pass_ = -1;
    Program* current_ = nullptr;
    struct SavedState {
        TEffectState::Kind kind;
        DWORD type;
        int index;
        DWORD value;
    };
    std::vector<SavedState> saved_;
    std::vector<std::string> runtimeMessages_;
};
