#pragma once
// What the graphics system can do, described in Direct3D 9 terms: adapters, their display
// modes and the formats, depth buffers and multisample counts the device accepts. The engine's
// video settings are chosen from this description; tests hand in their own.

#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/D3D9Types.h"

namespace gpu {

struct DisplayMode {
    int width = 0;
    int height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    int refreshRate = 0;
};

struct Capabilities {
    int maxTextureSize = 0;
    int maxRenderTargetSize = 0;
    int maxSamples = 0;
    int vertexShaderMajor = 3;  // the shading model the emulation offers: everything 2.0 asks for
    int vertexShaderMinor = 0;
    int pixelShaderMajor = 3;
    int pixelShaderMinor = 0;
    int maxVertexBlendMatrices = 4;
    bool occlusionQueries = true;
    bool compressedTextures = true;  // DXT1/3/5 through S3TC
};

// What the user turned off through the environment, so that the fallbacks of older hardware can
// be seen and tested on any machine: MORVEL_NO_OCCLUSION_QUERIES=1 takes the occlusion queries
// away, MORVEL_NO_PIXEL_SHADER_2=1 leaves pixel shaders below model 2.0 only.
void ApplyCapabilityOverrides(Capabilities& caps);

struct AdapterInfo {
    std::string description;  // renderer name
    std::string driver;       // GL version string
    std::string vendor;
    std::vector<DisplayMode> modes;  // every mode of X8R8G8B8 and R5G6B5 the adapter offers
    DisplayMode desktopMode;
    Capabilities caps;
    std::vector<D3DFORMAT> depthFormats;    // depth-stencil formats usable with the mode formats
    std::vector<int> multisampleTypes;      // 0 and every supported sample count 2..16
    std::vector<D3DFORMAT> textureFormats;  // formats CreateTexture / texture loading accept
};

class IAdapterSource {
public:
    virtual ~IAdapterSource() = default;
    // False with a reason when the graphics system is unusable (no GL, GL too old, no clip control).
    virtual bool Open(std::string* error) = 0;
    virtual int AdapterCount() const = 0;
    virtual const AdapterInfo& Adapter(int index) const = 0;
};

// The system's adapters: one per display, its real modes plus the standard 4:3 and 5:4 sizes
// up to the largest render target, in both colour depths. Probes GL once with a hidden window.
std::unique_ptr<IAdapterSource> CreateSystemAdapterSource();

}  // namespace gpu
