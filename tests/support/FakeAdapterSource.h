/*
 * Serves a fixed list of adapters to the video device in place of a system probe. Open reports the
 * success or failure the test chose. The static helpers build an adapter with a 1024×768 desktop,
 * fixed depth, multisample and texture formats, and the mode list for given sizes.
 */
#pragma once
// Adapters described by the test instead of probed from the system.

#include <string>
#include <utility>
#include <vector>

#include "platform/gpu/Adapter.h"

class FakeAdapterSource : public gpu::IAdapterSource {
public:
    explicit FakeAdapterSource(std::vector<gpu::AdapterInfo> adapters, bool opens = true)
        : adapters_(std::move(adapters)), opens_(opens)
    {
    }
    bool Open(std::string* error) override
    {
        // The message is written only on failure and only when the caller gave a place for it; the
        // result is opens_ either way.
        if (!opens_ && error) {
            *error = "no OpenGL 3.3 core context (test)";
        }
        return opens_;
    }
    int AdapterCount() const override { return int(adapters_.size()); }
    // The index is not checked; callers keep it below AdapterCount.
    const gpu::AdapterInfo& Adapter(int index) const override { return adapters_[size_t(index)]; }

    // An adapter with the given modes, D16 and D24X8 depth, multisample 0 and 4.
    static gpu::AdapterInfo MakeAdapter(std::vector<gpu::DisplayMode> modes, D3DFORMAT desktopFormat = D3DFMT_X8R8G8B8)
    {
        gpu::AdapterInfo info;
        info.description = "Test adapter";
        info.modes = std::move(modes);
        info.desktopMode = {1024, 768, desktopFormat, 60};
        info.caps.maxTextureSize = 16384;
        info.caps.maxRenderTargetSize = 16384;
        info.caps.maxSamples = 4;
        info.depthFormats = {D3DFMT_D16, D3DFMT_D24X8};
        info.multisampleTypes = {0, 4};
        info.textureFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_DXT1};
        return info;
    }

    // Both colour depths of every size given.
    static std::vector<gpu::DisplayMode> BothDepths(const std::vector<std::pair<int, int>>& sizes)
    {
        std::vector<gpu::DisplayMode> modes;
        // Two modes per size, 32-bit first, then 16-bit, so {{640, 480}} gives two modes.
        for (auto [w, h] : sizes) {
            modes.push_back({w, h, D3DFMT_X8R8G8B8, 60});
            modes.push_back({w, h, D3DFMT_R5G6B5, 60});
        }
        return modes;
    }

private:
    std::vector<gpu::AdapterInfo> adapters_;
    bool opens_;
};
