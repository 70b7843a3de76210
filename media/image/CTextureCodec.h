#pragma once
// The video device's image codec: decodes image files, brings them to the size, format and mip
// chain asked for (resampling, filtering levels, block-compressing) and fills device textures;
// reads textures back into DDS files. The texture manager hands it to the video device.

#include <string>

#include "app/CVideoDevice.h"

class CTextureCodec : public ITextureCodec {
public:
    HRESULT Load(gpu::Device& device, const uint8_t* data, size_t size, int width, int height, D3DFORMAT format,
                 int mipLevels, gpu::Texture** texture, int* kind) override;
    HRESULT Save(gpu::Device& device, const std::string& file, gpu::Texture* texture, int kind) override;

    // Textures wider or higher than this are refused as the device refuses what it cannot hold
    // (0: only the device's own limit).
    void SetSizeLimit(int limit) { sizeLimit_ = limit; }

    // Why the last Load or Save failed, for the log.
    const std::string& LastError() const { return lastError_; }

private:
    std::string lastError_;
    int sizeLimit_ = 0;
};

// The one codec the video device uses; the texture manager hands it over in SetDevice.
extern CTextureCodec g_TextureCodec;
