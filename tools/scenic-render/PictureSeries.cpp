#include "PictureSeries.h"

#include "FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/CVideoDevice.h"
#include "platform/gpu/Device.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

namespace fs = std::filesystem;

constexpr double kLongestStep = 1.0 / 30.0;

}  // namespace

// The back buffer has no alpha channel: the pictures are opaque.
bool WriteOpaquePicture(const std::filesystem::path& path, const gpu::Image& image)
{
    std::vector<unsigned char> rgba(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint32_t argb = image.pixels[i];
        rgba[i * 4 + 0] = uint8_t(argb >> 16);
        rgba[i * 4 + 1] = uint8_t(argb >> 8);
        rgba[i * 4 + 2] = uint8_t(argb);
        rgba[i * 4 + 3] = 0xFF;
    }
    return stbi_write_png(path.c_str(), image.width, image.height, 4, rgba.data(), image.width * 4) != 0;
}

PictureSeries::PictureSeries(const PlayOptions& options)
    : stats_(options.stats), seconds_(options.seconds), every_(options.every), outDir_(options.outDir)
{
}

bool PictureSeries::Prepare(std::string& error)
{
    if (!(every_ > 0.0) || !(seconds_ >= every_)) {
        error = "--every must be above 0 and no longer than --seconds";
        return false;
    }
    std::error_code ec;
    folder_ = fs::absolute(outDir_, ec);
    if (!ec) {
        fs::create_directories(folder_, ec);
    }
    if (ec || !fs::is_directory(folder_)) {
        error = "cannot make the folder " + outDir_;
        return false;
    }
    framesPerPicture_ = std::max(1, int(std::ceil(every_ / kLongestStep - 1e-9)));
    step_ = every_ / framesPerPicture_;
    pictureCount_ = int(std::floor(seconds_ / every_ + 1e-9));
    return true;
}

int PictureSeries::Play(const std::function<void(double step)>& frame)
{
    FrameStats stats;
    for (int picture = 1; picture <= pictureCount_; ++picture) {
        for (int i = 0; i < framesPerPicture_; ++i) {
            if (!stats_) {
                frame(step_);
                continue;
            }
            const auto start = std::chrono::steady_clock::now();
            frame(step_);
            if (g_VideoDevice.Device()) {
                g_VideoDevice.Device()->Finish();
            }
            stats.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        gpu::Image image;
        char name[32];
        std::snprintf(name, sizeof name, "frame_%04d.png", picture);
        const fs::path path = folder_ / name;
        if (!g_VideoDevice.Device() || !g_VideoDevice.Device()->ReadBackBuffer(image) ||
            !WriteOpaquePicture(path, image)) {
            std::fprintf(stderr, "scenic-render: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%.3f %s\n", picture * every_, path.c_str());
    }
    if (stats_) {
        std::printf("%s\n", stats.Line().c_str());
    }
    return 0;
}
