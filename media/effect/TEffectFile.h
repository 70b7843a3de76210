#pragma once
// The text of an effect file (".fx"), parsed: parameter declarations, samplers with their
// states, GLSL shared code, the varyings between the stages, named vertex and pixel shaders,
// and techniques whose passes assign Direct3D states and pick their shaders. The format is
// described for effect writers in Data/Shaders/README.md. Nothing here touches the device.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/D3D9Types.h"

enum class TEffectParameterType { Float, Float2, Float3, Float4, Float4x4 };

struct TEffectParameter {
    std::string name;
    TEffectParameterType type = TEffectParameterType::Float;
    int arraySize = 0;           // 0: a single value
    std::vector<float> initial;  // as many floats as the parameter holds; zeros unless given
    int line = 0;

    int Components() const;  // floats per element: 1, 2, 3, 4 or 16
    int Elements() const { return arraySize > 0 ? arraySize : 1; }
};

enum class TEffectSamplerType { Texture2D, Cube, Volume };

// "Name = value" or "Name[index] = value", resolved against the table of Direct3D states.
struct TEffectState {
    enum class Kind { Render, Stage, Sampler, VertexShader, PixelShader };
    Kind kind = Kind::Render;
    DWORD type = 0;  // D3DRENDERSTATETYPE, D3DTEXTURESTAGESTATETYPE or D3DSAMPLERSTATETYPE
    int index = 0;   // stage or sampler
    DWORD value = 0;
    std::string shader;  // the shader a VertexShader or PixelShader assignment names; empty: none
    int line = 0;
};

struct TEffectSampler {
    std::string name;
    TEffectSamplerType type = TEffectSamplerType::Texture2D;
    // The texture stage it reads: its place among the samplers unless ": register(sN)" says.
    int stage = 0;
    std::vector<TEffectState> states;  // sampler states, applied to the sampler's own stage
    int line = 0;
};

// A block of GLSL text and the file line its first character is on.
struct TEffectSource {
    std::string text;
    int line = 0;
};

struct TEffectShader {
    std::string name;
    bool pixel = false;
    TEffectSource source;
};

struct TEffectPass {
    std::string name;
    std::vector<TEffectState> states;  // render, stage and sampler states, in file order
    std::string vertexShader;          // empty: the built-in vertex stage
    std::string pixelShader;           // empty: the fixed-function texture stages
    int line = 0;
};

struct TEffectTechnique {
    std::string name;
    std::vector<TEffectPass> passes;
    int line = 0;
};

struct TEffectFile {
    std::vector<TEffectParameter> parameters;
    std::vector<TEffectSampler> samplers;
    std::vector<TEffectSource> shared;
    std::vector<TEffectSource> varyings;
    std::vector<TEffectShader> shaders;
    std::vector<TEffectTechnique> techniques;

    const TEffectShader* FindShader(const std::string& name) const;
};

// False with "line N: reason" in `error` for text that does not follow the format.
bool ParseEffectFile(const std::string& text, TEffectFile& file, std::string& error);

// Resolves one assignment. `inSampler`: inside a sampler_state block, where only sampler
// states are allowed and the index is the sampler's own.
bool ResolveEffectState(const std::string& name, int index, const std::string& value, bool inSampler,
                        TEffectState& state, std::string& error);
