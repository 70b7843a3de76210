// Texture loading through the texture manager, from the file on disk to a device texture with
// its full mip chain, in megabytes of file per second: a JPEG photo (block-compressed, as the
// engine loads photos, and kept plain), a 32-bit TGA, and DDS files in DXT1 and A8R8G8B8 with
// their levels. A decode-only figure per format shows what the device side adds.
//
// Runs offscreen unless SDL_VIDEODRIVER says otherwise.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/CVideoDevice.h"
#include "media/image/CTextureManager.h"
#include "media/image/DdsFile.h"
#include "media/image/ImageDecoder.h"
#include "platform/UiServices.h"
#include "platform/Window.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// Side of every picture written: 1024 x 1024 RGBA, or 4 MiB of pixels before any encoding.
constexpr int kSize = 1024;

// A picture with the detail of a photo: smooth gradients under a fine pattern.
std::vector<uint8_t> PhotoRgba(int size)
{
    // The size_t cast comes before the multiplications, so they happen in size_t rather than int.
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    uint32_t noise = 12345;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // A linear congruential step from a fixed seed, so every run writes the same pictures;
            // noise >> 27 keeps the top five bits, 0 ... 31.
            noise = noise * 1103515245u + 12345u;
            uint8_t* p = &rgba[(size_t(y) * size + size_t(x)) * 4];
            // The & 0xFF wraps rather than clamps: a gradient of 254 plus 31 of noise gives 285,
            // stored as 29.
            p[0] = uint8_t((x * 255 / size + (noise >> 27)) & 0xFF);
            p[1] = uint8_t((y * 255 / size + ((x ^ y) & 15)) & 0xFF);
            p[2] = uint8_t(((x + y) * 127 / size) & 0xFF);
            // Alpha varies from 192 to 255 with x*y; at x = y = 1023 the product, about a million,
            // still fits an int.
            p[3] = uint8_t(255 - ((x * y) & 63));
        }
    }
    return rgba;
}

// Opens a hidden window and the device, then writes the four test files into a folder of its own;
// `ok` tells the benchmarks whether they can run, `error` why not.
struct Rig {
    std::unique_ptr<platform::Window> window;
    platform::HeadlessUiServices ui;
    std::string folder;
    std::string error;
    bool ok = false;

    Rig()
    {
        // The last argument 0 keeps any driver the caller already chose.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Installed before the window is created and removed again in the destructor.
        platform::SetUiServices(&ui);
        platform::WindowOptions options;
        options.title = "texture bench";
        options.visible = false;
        window = platform::Window::Create(options, &error);
        if (!window || g_VideoDevice.Initialize() != 0) {
            error = "no graphics device: " + error;
            return;
        }
        // Windowed is set after Initialize and before CreateDevice.
        g_VideoDevice.Settings().windowed = 1;
        if (g_VideoDevice.CreateDevice(window.get()) != 0) {
            error = "the device could not be created";
            return;
        }
        // The process id keeps concurrent runs apart; the trailing "/" lets callers append a file
        // name directly.
        folder =
            (std::filesystem::temp_directory_path() / ("morvel-texture-bench-" + std::to_string(::getpid()))).string() +
            "/";
        std::filesystem::create_directories(folder);
        std::vector<uint8_t> rgba = PhotoRgba(kSize);
        stbi_write_jpg((folder + "photo.jpg").c_str(), kSize, kSize, 4, rgba.data(), 90);
        // Without RLE the TGA holds every pixel, so its size on disk is about the 4 MiB of pixels.
        stbi_write_tga_with_rle = 0;
        stbi_write_tga((folder + "photo.tga").c_str(), kSize, kSize, 4, rgba.data());
        std::vector<uint32_t> argb(size_t(kSize) * kSize);
        for (size_t i = 0; i < argb.size(); ++i) {
            // Repacks RGBA bytes into ARGB words: bytes (10, 20, 30, 255) give 0xFF0A141E.
            argb[i] = (uint32_t(rgba[i * 4 + 3]) << 24) | (uint32_t(rgba[i * 4]) << 16) |
                      (uint32_t(rgba[i * 4 + 1]) << 8) | rgba[i * 4 + 2];
        }
        for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_A8R8G8B8}) {
            TTextureImage image;
            image.Allocate(gpu::TextureType::Texture2D, format, kSize, kSize, 1, FullChainLength(kSize, kSize));
            std::vector<uint32_t> level = argb;
            // Each level is encoded from the current picture and only then halved, so level 0 uses
            // the full-size one.
            for (int l = 0; l < image.levels; ++l) {
                EncodeFromArgb(format, level.data(), image.LevelWidth(l), image.LevelHeight(l), 1, image.Level(0, l));
                level = HalveArgb(level, image.LevelWidth(l), image.LevelHeight(l), 1);
            }
            std::vector<uint8_t> dds = WriteDds(image);
            // The temporary stream is closed at the end of the statement, so the file is complete
            // before any benchmark reads it.
            std::ofstream(folder + (format == D3DFMT_DXT1 ? "photo_dxt1.dds" : "photo_argb.dds"), std::ios::binary)
                .write(reinterpret_cast<const char*>(dds.data()), std::streamsize(dds.size()));
        }
        g_TextureManager.SetDevice(g_VideoDevice.Settings().displayFormat, window.get());
        // Set last: any early return above leaves `ok` false and `error` filled.
        ok = true;
    }

    // Textures go before the device, the device before the window; the error_code form of
    // remove_all reports a failure instead of throwing.
    ~Rig()
    {
        g_TextureManager.FreeAll();
        g_VideoDevice.Release();
        window.reset();
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        platform::SetUiServices(nullptr);
    }
};

Rig& TheRig()
{
    // Built on the first call, so the device opens only once a benchmark runs, and torn down at
    // program exit.
    static Rig rig;
    return rig;
}

void LoadTexture(benchmark::State& state, const char* name, bool compression)
{
    Rig& rig = TheRig();
    if (!rig.ok) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    // Set for this benchmark alone and put back to true after the loop.
    g_TextureManager.SetAllowCompression(compression);
    // Rates are counted in bytes of the file on disk, not of the decoded pixels.
    auto bytes = std::filesystem::file_size(rig.folder + name);
    for (auto _ : state) {
        // Every iteration loads and then frees its texture, so each pass pays for a whole load.
        TTextureHandle handle = g_TextureManager.Load(name, rig.folder, false);
        // No texture at the handle's index counts as a failed load and ends the benchmark.
        if (!g_TextureManager.Texture(handle.index)) {
            state.SkipWithError("the texture did not load");
            return;
        }
        g_TextureManager.Free(handle.index);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    g_TextureManager.SetAllowCompression(true);
}

void DecodeOnly(benchmark::State& state, const char* name)
{
    Rig& rig = TheRig();
    if (!rig.ok) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    // The file is read in full before the timed loop, so only DecodeImage is measured.
    std::ifstream in(rig.folder + name, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        // Keeps the decoded result from being optimised away.
        benchmark::DoNotOptimize(DecodeImage(file));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

// The same JPEG with and without block compression shows what compressing on load costs.
BENCHMARK_CAPTURE(LoadTexture, jpeg_compressed, "photo.jpg", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadTexture, jpeg_plain, "photo.jpg", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadTexture, tga, "photo.tga", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadTexture, dds_dxt1, "photo_dxt1.dds", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadTexture, dds_argb, "photo_argb.dds", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeOnly, jpeg, "photo.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeOnly, tga, "photo.tga")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeOnly, dds_dxt1, "photo_dxt1.dds")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
