#pragma once
// An animated, tiling normal map for water, made anew every frame: the noise's 128 × 128 height
// field goes to the device as 16-bit luminance and the effect "normalmapgen" turns it into a
// 256 × 256 normal map in a render target of four 16-bit channels. Each ocean owns one (when
// the device has pixel shader 2.0) and binds NormalMap() to stage 0 of its water effect.

#include "media/image/CTextureManager.h"
#include "nodes/water/TWaterNoise.h"

class TNormalMapGen {
public:
    static constexpr const char* kEffect = "normalmapgen";
    static constexpr const char* kTechnique = "NormalMap";
    static constexpr int kMapSize = 256;

    // Both oceans ask for 64 × 64; the textures' sizes are fixed whatever is asked.
    TNormalMapGen(int width = 64, int height = 64);
    ~TNormalMapGen();
    TNormalMapGen(const TNormalMapGen&) = delete;
    TNormalMapGen& operator=(const TNormalMapGen&) = delete;

    void Advance(float seconds) { time += double(seconds) * double(timeSpeed); }
    // The noise at the current time, uploaded and turned into normals.
    void Regenerate();
    // The normal map's texture index; drawn into from the first Regenerate on.
    int NormalMap() const { return normalMap_.index; }
    int HeightMap() const { return heightMap_.index; }
    const TWaterNoise& Noise() const { return noise_; }

    float timeSpeed = 1.4f;
    float falloff = 0.607f;
    float frequencyFactor = 1.27f;
    int octaves = 8;
    double time = 0.0;  // never reset

private:
    void Upload();
    void DrawNormals();

    TWaterNoise noise_;
    TTextureHandle heightMap_;
    TTextureHandle normalMap_;
    TTextureHandle depth_;
    int quad_ = -1;
};
