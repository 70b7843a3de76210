#pragma once
// The Direct3D 9 state a device holds between draws, as plain values, with Direct3D 9's
// defaults. Nothing here touches GL; the device applies these values lazily at each draw.

#include <array>

#include "platform/gpu/D3D9Types.h"

namespace gpu {

using Matrix16 = std::array<float, 16>;

struct StateBlock {
    std::array<DWORD, kRenderStateCount> render{};
    std::array<std::array<DWORD, kTextureStageStateCount>, kMaxTextureStages> stage{};
    std::array<std::array<DWORD, kSamplerStateCount>, kMaxTextureStages> sampler{};
    Matrix16 world{};
    Matrix16 view{};
    Matrix16 projection{};
    std::array<Matrix16, kMaxTextureStages> textureTransform{};
    std::array<float, 4> clipPlane{};

    // Direct3D 9's values after device creation or Reset; z-buffering is on only with a depth buffer.
    void SetDefaults(bool hasDepthBuffer);
    // The stored matrix for a transform state, or null for states the device does not keep.
    Matrix16* Transform(D3DTRANSFORMSTATETYPE type);
    const Matrix16* Transform(D3DTRANSFORMSTATETYPE type) const;
};

Matrix16 IdentityMatrix();
// a x b for row-major matrices used with row vectors (v * a * b).
Matrix16 Multiply(const Matrix16& a, const Matrix16& b);

}  // namespace gpu
