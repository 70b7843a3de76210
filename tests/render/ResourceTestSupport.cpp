/*
 * Builds the shared environment for the rendering-resource tests. Once per suite it creates a
 * hidden window, hands the global video device a fake adapter list, creates a windowed device and
 * binds the global texture and buffer managers to it. Before each test it makes a fresh working
 * folder, opens the log, resets the device and clears the frame. The remaining helpers read back
 * the frame or a surface, read the log, write files below the folder, write ARGB pictures through
 * stb_image_write and read repository or fixture files by path.
 */
#include "ResourceTestSupport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FakeAdapterSource.h"
#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace resourcetest {

// Shared by every test in the suite; created in SetUpTestSuite and destroyed in TearDownTestSuite.
std::unique_ptr<platform::Window> ResourceTest::window_;
platform::HeadlessUiServices ResourceTest::ui_;

void ResourceTest::SetUpTestSuite()
{
    // The UI services are installed before the window is created and removed only after the window
    // is destroyed in TearDownTestSuite.
    platform::SetUiServices(&ui_);
    platform::WindowOptions options;
    options.title = "resource test";
    options.width = kFrameWidth;
    options.height = kFrameHeight;
    options.visible = false;
    std::string error;
    window_ = platform::Window::Create(options, &error);
    ASSERT_NE(window_, nullptr) << error;
    // One adapter offering 640 x 480, 800 x 600 and 1024 x 768, which includes the 800 x 600 size
    // the window asks for.
    std::vector<gpu::AdapterInfo> adapters{
        FakeAdapterSource::MakeAdapter(FakeAdapterSource::BothDepths({{640, 480}, {800, 600}, {1024, 768}}))};
    g_VideoDevice.SetAdapterSource(std::make_unique<FakeAdapterSource>(adapters));
    // Initialize must succeed before the settings are changed; windowed is set before CreateDevice
    // so the device is created windowed.
    ASSERT_EQ(g_VideoDevice.Initialize(), 0);
    g_VideoDevice.Settings().windowed = 1;
    ASSERT_EQ(g_VideoDevice.CreateDevice(window_.get()), 0);
    g_TextureManager.LimitTextureSize(0);
    // Takes the display format the device chose, so this must follow CreateDevice.
    g_TextureManager.SetDevice(g_VideoDevice.Settings().displayFormat, window_.get());
    g_BufferManager.Init(window_.get());
}

void ResourceTest::TearDownTestSuite()
{
    // Resources are freed while the device still exists, then the device, then the window, and the
    // UI services last, reversing the setup order.
    g_TextureManager.FreeAll();
    g_BufferManager.ReleaseAll();
    g_VideoDevice.Release();
    window_.reset();
    platform::SetUiServices(nullptr);
}

void ResourceTest::SetUp()
{
    // If suite setup failed, every test stops here instead of using a missing device.
    ASSERT_TRUE(g_VideoDevice.HasDevice());
    folder_ = std::make_unique<TempWorkingDirectory>();
    g_Log.SetEnabled(true);
    g_Log.Open("Log.txt");
    // Resetting with the device's own present parameters returns it to a known state, whatever the
    // previous test left behind.
    ASSERT_EQ(Device().Reset(g_VideoDevice.PresentParameters()), D3D_OK);
    g_VideoDevice.SetRenderState(D3DRS_LIGHTING, 0);
    g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000);
}

void ResourceTest::TearDown()
{
    g_Log.Close();
    // The log is closed before the folder it was written into goes away.
    folder_.reset();
}

gpu::Device& ResourceTest::Device() { return *g_VideoDevice.Device(); }

gpu::Image ResourceTest::ReadBackBuffer()
{
    gpu::Image image;
    // EXPECT rather than ASSERT because the helper returns a value: a failed read is recorded and
    // an empty image is returned.
    EXPECT_TRUE(Device().ReadBackBuffer(image));
    return image;
}

gpu::Image ResourceTest::ReadSurface(gpu::Surface* surface)
{
    gpu::Image image;
    EXPECT_TRUE(Device().ReadSurface(surface, image));
    return image;
}

std::string ResourceTest::LogText()
{
    // Buffered log lines would otherwise be missing from the file read below.
    g_Log.Flush();
    std::ifstream in(folder_->Path() + "/Log.txt", std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void ResourceTest::WriteFile(const std::string& path, const std::string& contents) const
{
    // Paths are relative to this test's folder; missing folders are created and an existing file
    // is truncated by the stream. A failed write is not reported.
    std::filesystem::path full = std::filesystem::path(folder_->Path()) / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out << contents;
}

void ResourceTest::WriteFile(const std::string& path, const std::vector<uint8_t>& contents) const
{
    // The bytes go through the string overload so both write the same way.
    WriteFile(path, std::string(contents.begin(), contents.end()));
}

bool WritePicture(const std::string& path, int width, int height, const std::vector<uint32_t>& argb, bool withAlpha)
{
    std::filesystem::path full(path);
    if (full.has_parent_path()) {
        std::filesystem::create_directories(full.parent_path());
    }
    int channels = withAlpha ? 4 : 3;
    // argb must hold at least width * height pixels. Each 0xAARRGGBB word becomes R, G, B and then
    // A bytes: 0x80FF4020 gives FF 40 20 80.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * size_t(channels));
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        uint32_t p = argb[i];
        uint8_t* o = &pixels[i * size_t(channels)];
        o[0] = uint8_t(p >> 16);
        o[1] = uint8_t(p >> 8);
        o[2] = uint8_t(p);
        if (withAlpha) {
            o[3] = uint8_t(p >> 24);
        }
    }
    // Lower-cased so that names such as ALPHA.TGA pick the same writer as alpha.tga.
    std::string extension = full.extension().string();
    for (char& c : extension) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    if (extension == ".png") {
        return stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels) != 0;
    }
    if (extension == ".tga") {
        // A global stb setting: uncompressed TGA for this and every later TGA write in the
        // process.
        stbi_write_tga_with_rle = 0;
        return stbi_write_tga(path.c_str(), width, height, channels, pixels.data()) != 0;
    }
    if (extension == ".bmp") {
        return stbi_write_bmp(path.c_str(), width, height, channels, pixels.data()) != 0;
    }
    if (extension == ".jpg") {
        // JPEG is lossy even at quality 95, so tests reading these files back need a tolerance.
        return stbi_write_jpg(path.c_str(), width, height, channels, pixels.data(), 95) != 0;
    }
    // Any other extension writes nothing.
    return false;
}

std::string FixturePath(const std::string& name)
{
    // An empty result lets tests skip when the shared fixtures are absent.
    std::string path = std::string(MORVEL_SOURCE_DIR) + "/../shared/fixtures/" + name;
    return std::filesystem::exists(path) ? path : std::string();
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SourceFile(const std::string& relative)
{
    std::vector<uint8_t> bytes = ReadBytes(std::string(MORVEL_SOURCE_DIR) + "/" + relative);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint32_t> Gradient(int width, int height, uint32_t alpha, uint32_t blue)
{
    std::vector<uint32_t> argb(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // max(1, ...) keeps a one-pixel width or height from dividing by zero. With width 37,
            // x 36 gives red 255 and x 18 gives 18 * 255 / 36 = 127.
            uint32_t r = uint32_t(x * 255 / std::max(1, width - 1));
            uint32_t g = uint32_t(y * 255 / std::max(1, height - 1));
            argb[size_t(y) * size_t(width) + size_t(x)] = (alpha << 24) | (r << 16) | (g << 8) | blue;
        }
    }
    return argb;
}

}  // namespace resourcetest
