/*
 * Holds the helpers behind the device image tests. DeviceTest keeps one hidden window and device
 * in static members for a whole suite: SetUpTestSuite creates them, TearDownTestSuite destroys
 * them, and SetUp resets the device with DefaultParameters before each test. Tests draw with
 * DrawScreenQuad and textures from MakeTexture, then fetch the back buffer with ReadBack.
 * ExpectImage and ExpectPixel compare the result channel by channel within a tolerance, and
 * ExpectImage writes the actual image to a PNG when it fails.
 */
#include "DeviceTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace rendertest {

std::unique_ptr<platform::Window> DeviceTest::window_;
std::unique_ptr<gpu::Device> DeviceTest::device_;

// Prints eight upper-case hex digits with leading zeros, so 0xFF00FF00 prints as FF00FF00; the
// 16-byte buffer holds them plus the terminator.
std::string Hex(uint32_t argb)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", argb);
    return text;
}

// Unpacks each 0xAARRGGBB word into R, G, B, A bytes for stb_image_write, so 0xFF8040FF becomes 80
// 40 FF FF. Rows are packed at width * 4 bytes, and the result is false when the writer fails.
bool WritePng(const gpu::Image& image, const std::string& path)
{
    std::vector<uint8_t> rgba(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        uint32_t p = image.pixels[i];
        rgba[i * 4 + 0] = uint8_t(p >> 16);
        rgba[i * 4 + 1] = uint8_t(p >> 8);
        rgba[i * 4 + 2] = uint8_t(p);
        rgba[i * 4 + 3] = 0xFF;  // the pictures show colour; alpha is in the failure text
    }
    return stbi_write_png(path.c_str(), image.width, image.height, 4, rgba.data(), image.width * 4) != 0;
}

namespace {

// Compares the channels at shifts 0, 8, 16 and 24 one by one, alpha included. 0xFF7F40FF matches
// 0xFF8040FF at tolerance 1 but not at tolerance 0.
bool Close(uint32_t actual, uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance) {
            return false;
        }
    }
    return true;
}

std::string ImageFileName(const std::string& label)
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "image";
    if (!label.empty()) {
        name += "_" + label;
    }
    // Slashes and spaces become underscores, so parameterised test names and spaced labels give a
    // single file name rather than a path.
    for (char& c : name) {
        if (c == '/' || c == ' ') {
            c = '_';
        }
    }
    return name + ".png";
}

}  // namespace

// Calls `expected` once per pixel in row order and counts every mismatch, but lists only the first
// eight. The failure is non-fatal, so the test goes on.
void ExpectImage(const gpu::Image& image, const std::function<uint32_t(int x, int y)>& expected, int tolerance,
                 const std::string& label)
{
    int mismatches = 0;
    std::string report;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t want = expected(x, y);
            uint32_t got = image.At(x, y);
            if (!Close(got, want, tolerance)) {
                if (mismatches < 8) {
                    report += "  (" + std::to_string(x) + ", " + std::to_string(y) + "): got " + Hex(got) +
                              ", expected " + Hex(want) + "\n";
                }
                ++mismatches;
            }
        }
    }
    if (mismatches > 0) {
        std::string file = ImageFileName(label);
        bool written = WritePng(image, file);
        ADD_FAILURE() << mismatches << " pixel(s) differ by more than " << tolerance
                      << (label.empty() ? "" : " in " + label) << ":\n"
                      << report << (written ? "  actual image: " + file : "  (image not written)");
    }
}

void ExpectPixel(const gpu::Image& image, int x, int y, uint32_t expected, int tolerance, const std::string& what)
{
    // An ASSERT in a void helper returns only from this helper; the calling test keeps running.
    ASSERT_TRUE(x >= 0 && y >= 0 && x < image.width && y < image.height) << what;
    uint32_t got = image.At(x, y);
    EXPECT_TRUE(Close(got, expected, tolerance))
        << what << " at (" << x << ", " << y << "): got " << Hex(got) << ", expected " << Hex(expected);
}

gpu::PresentParameters DeviceTest::DefaultParameters()
{
    gpu::PresentParameters parameters;
    parameters.backBufferWidth = kSize;
    parameters.backBufferHeight = kSize;
    parameters.backBufferFormat = D3DFMT_X8R8G8B8;
    parameters.depthStencilFormat = D3DFMT_D24S8;
    return parameters;
}

// If the window or device cannot be made, the failed ASSERT leaves device_ null, and SetUp then
// fails each test of the suite instead of dereferencing it.
void DeviceTest::SetUpTestSuite()
{
    platform::WindowOptions options;
    options.title = "device test";
    options.width = kSize;
    options.height = kSize;
    options.visible = false;
    std::string error;
    window_ = platform::Window::Create(options, &error);
    ASSERT_NE(window_, nullptr) << error;
    HRESULT result = E_FAIL;
    device_ = gpu::Device::Create(*window_, DefaultParameters(), &result, &error);
    ASSERT_NE(device_, nullptr) << error;
}

void DeviceTest::TearDownTestSuite()
{
    // The device goes first because it was created on the window.
    device_.reset();
    window_.reset();
}

void DeviceTest::SetUp()
{
    ASSERT_NE(device_, nullptr);
    ASSERT_EQ(device_->Reset(DefaultParameters()), D3D_OK);
    // The engine always turns lighting off; the emulation treats it as off either way.
    device_->SetRenderState(D3DRS_LIGHTING, 0);
}

// Copies row by row at the locked pitch, which may be wider than width * 4, so `argb` must hold
// width * height entries. Returns null when creation fails; the Ref releases the texture when
// dropped.
Ref<gpu::Texture> DeviceTest::MakeTexture(int width, int height, const std::vector<uint32_t>& argb)
{
    gpu::TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = D3DFMT_A8R8G8B8;
    gpu::Texture* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(desc, &texture), D3D_OK);
    if (!texture) {
        return nullptr;
    }
    gpu::LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, locked, true), D3D_OK);
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch), &argb[size_t(y * width)],
                    size_t(width) * 4);
    }
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return Ref<gpu::Texture>(texture);
}

void DeviceTest::DrawScreenQuad(float x0, float y0, float x1, float y1, D3DCOLOR color, float u0, float v0, float u1,
                                float v1, float z)
{
    // The order top-left, top-right, bottom-left, bottom-right lets the strip form the two
    // triangles. The FVF is set on every call, so a draw never depends on what a test left bound.
    ScreenVertex quad[4] = {
        {x0, y0, z, 1.0f, color, u0, v0},
        {x1, y0, z, 1.0f, color, u1, v0},
        {x0, y1, z, 1.0f, color, u0, v1},
        {x1, y1, z, 1.0f, color, u1, v1},
    };
    device_->SetFVF(kScreenVertexFvf);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
}

// A false result from ReadBackBuffer is recorded as a non-fatal failure, and the image is returned
// anyway.
gpu::Image DeviceTest::ReadBack()
{
    gpu::Image image;
    EXPECT_TRUE(device_->ReadBackBuffer(image));
    return image;
}

}  // namespace rendertest
