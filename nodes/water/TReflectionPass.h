#pragma once
// The water's mirror: the nodes of the group "ReflectedGeometry" drawn, with their modifiers,
// mirrored in a horizontal plane into a 512 × 512 target of their own (with its own depth
// surface), clipped at the plane so nothing below the water shows in it. Both oceans use it.

#include <cstdint>

#include "math/Matrix.h"
#include "media/image/CTextureManager.h"

class TReflectionPass {
public:
    static constexpr int kSize = 512;
    static constexpr const char* kGroup = "ReflectedGeometry";

    TReflectionPass();
    ~TReflectionPass();
    TReflectionPass(const TReflectionPass&) = delete;
    TReflectionPass& operator=(const TReflectionPass&) = delete;

    // Draws the reflection of the group in the plane y = height over `clearColour`, leaving out
    // what lies below y = clipHeight.
    void Render(float height, float clipHeight, D3DCOLOR clearColour);
    int Target() const { return target_.index; }

    // A clear colour from channels in 0 … 1 (each × 255, truncated), with alpha 0 so that the
    // water tells the cleared texels from mirrored ones: beyond 0 … 1 a channel is clamped,
    // never wrapped into another colour.
    static D3DCOLOR ClearColour(float r, float g, float b);
    // The view that sees the world mirrored in y = height.
    static Matrix MirroredView(const Matrix& view, float height);

private:
    TTextureHandle target_;
    TTextureHandle depth_;
};
