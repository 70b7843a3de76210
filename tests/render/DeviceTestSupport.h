#pragma once
// Shared pieces of the device image tests: one hidden window and device per suite, returned to
// Direct3D's defaults before each test; pre-transformed quads; textures from pixel lists; and
// pixel checks that save the actual image as a PNG when they fail.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/gpu/Device.h"

namespace rendertest {

// Pre-transformed, coloured, one texture coordinate set.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kScreenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Position and colour, through the world-view-projection transform.
struct ColorVertex {
    float x, y, z;
    D3DCOLOR color;
};
constexpr DWORD kColorVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Channels of 0xAARRGGBB.
inline int Channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }
std::string Hex(uint32_t argb);

// Checks every pixel against `expected` (each channel within `tolerance`), reports the first
// mismatches and writes `<suite>_<test>[_<label>].png` into the working directory on failure.
void ExpectImage(const gpu::Image& image, const std::function<uint32_t(int x, int y)>& expected, int tolerance,
                 const std::string& label = {});
// The same for one pixel, without an image file.
void ExpectPixel(const gpu::Image& image, int x, int y, uint32_t expected, int tolerance, const std::string& what = {});
bool WritePng(const gpu::Image& image, const std::string& path);

struct Releaser {
    template <typename T>
    void operator()(T* resource) const
    {
        if (resource) {
            resource->Release();
        }
    }
};
template <typename T>
using Ref = std::unique_ptr<T, Releaser>;

class DeviceTest : public testing::Test {
protected:
    static constexpr int kSize = 64;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static gpu::PresentParameters DefaultParameters();
    gpu::Device& Device() { return *device_; }

    // A texture of `width` x `height` A8R8G8B8 pixels, rows from the top.
    Ref<gpu::Texture> MakeTexture(int width, int height, const std::vector<uint32_t>& argb);
    // An axis-aligned pre-transformed rectangle with corners in pixels, drawn as a strip.
    void DrawScreenQuad(float x0, float y0, float x1, float y1, D3DCOLOR color, float u0 = 0.0f, float v0 = 0.0f,
                        float u1 = 1.0f, float v1 = 1.0f, float z = 0.5f);
    gpu::Image ReadBack();

    static std::unique_ptr<platform::Window> window_;
    static std::unique_ptr<gpu::Device> device_;
};

}  // namespace rendertest
