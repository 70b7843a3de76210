#pragma once
// Generated GLSL programs standing in for Direct3D 9's fixed-function pipeline as the engine
// uses it: positions through world-view-projection or pre-transformed in pixels, diffuse and
// specular colours, the texture-stage cascade with its colour and alpha operations, alpha test
// and user clip plane 0. One program per distinct key; the device caches them.

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gpu/D3D9Types.h"

namespace gpu::gl {

class GlStateCache;

enum class StageTexture : uint8_t { None, Texture2D, Cube, Volume };

// Only uint8_t members, so that the bytes compare and hash as the value.
struct FixedFunctionKey {
    struct Stage {
        uint8_t colorOp = 0;
        uint8_t colorArg1 = 0;
        uint8_t colorArg2 = 0;
        uint8_t alphaOp = 0;
        uint8_t alphaArg1 = 0;
        uint8_t alphaArg2 = 0;
        uint8_t texCoordSet = 0xFF;  // vertex texture coordinate set, 0xFF: none (reads 0,0,0,1)
        uint8_t texture = uint8_t(StageTexture::None);
    };
    uint8_t pretransformed = 0;
    uint8_t diffuse = 0;
    uint8_t specular = 0;
    uint8_t stageCount = 0;  // stages before the first whose colour operation is DISABLE
    uint8_t alphaFunc = 0;   // D3DCMPFUNC, 0 when there is no alpha test
    uint8_t clipPlane = 0;
    Stage stages[kMaxTextureStages];

    bool operator==(const FixedFunctionKey& other) const;
};

struct FixedFunctionKeyHash {
    size_t operator()(const FixedFunctionKey& key) const;
};

// Builds a key's stage entry from Direct3D stage states, dropping what the operations ignore
// so that equivalent states share a program.
FixedFunctionKey::Stage MakeStageKey(DWORD colorOp, DWORD colorArg1, DWORD colorArg2, DWORD alphaOp, DWORD alphaArg1,
                                     DWORD alphaArg2, int texCoordSet, StageTexture texture);

struct FixedFunctionProgram {
    GLuint program = 0;
    GLint worldViewProj = -1;
    GLint viewport = -1;
    GLint clipPlane = -1;
    GLint textureFactor = -1;
    GLint alphaRef = -1;
    uint64_t uniformVersion = 0;  // the device's uniform version this program last received
};

std::string FixedFunctionVertexSource(const FixedFunctionKey& key);
std::string FixedFunctionFragmentSource(const FixedFunctionKey& key);

// Compiles and links; 0 with the compiler's log in `error` on failure. Inputs named after the
// attribute slots (aPosition, aDiffuse, ..., aTexCoord0..7) are bound to them before linking.
GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* error);
bool CreateFixedFunctionProgram(const FixedFunctionKey& key, GlStateCache& cache, FixedFunctionProgram& out,
                                std::string* error);

}  // namespace gpu::gl
