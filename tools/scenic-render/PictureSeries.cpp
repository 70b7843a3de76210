/*
 * Turns the play options into a fixed-step schedule and runs it. Prepare checks the timing, makes
 * the output folder and derives the step, the frames per picture and the picture count, so it must
 * run before Play, whose loops do nothing while those stay at zero. Play calls the caller's frame
 * function framesPerPicture_ times for each picture, then reads the back buffer and writes it as a
 * numbered PNG, stopping at the first picture that cannot be written. With stats on, each frame is
 * timed once the GPU has finished and summed into one line at the end.
 */
#include "PictureSeries.h"

#include "FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/CVideoDevice.h"
#include "app/FramePicture.h"
#include "platform/gpu/Device.h"

namespace {

namespace fs = std::filesystem;

// Largest step allowed between frames; Prepare splits each picture's interval into just enough
// equal frames to stay at or below it.
constexpr double kLongestStep = 1.0 / 30.0;

}  // namespace

PictureSeries::PictureSeries(const PlayOptions& options)
    : stats_(options.stats), seconds_(options.seconds), every_(options.every), outDir_(options.outDir)
{
}

bool PictureSeries::Prepare(std::string& error)
{
    // Written as negations so that a NaN in either value also fails the check.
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
    // The 1e-9 keeps an interval that is an exact multiple of 1/30 from gaining a frame through
    // rounding: every 0.1 s gives 3 frames, not 4, and 0.05 s gives ceil(1.5) = 2; never fewer
    // than 1.
    framesPerPicture_ = std::max(1, int(std::ceil(every_ / kLongestStep - 1e-9)));
    // The step then divides the interval exactly: 0.05 / 2 = 0.025 s.
    step_ = every_ / framesPerPicture_;
    // Only whole intervals get a picture: seconds 1.0 with every 0.3 gives 3, and the 1e-9 keeps
    // 1.0 / 0.1 at 10 when the division lands just below.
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
            // Waits for the GPU so that the time covers the drawing itself, not only the
            // submission of commands.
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
            !WriteOpaquePng(path.string(), image)) {
            std::fprintf(stderr, "scenic-render: cannot write %s\n", path.c_str());
            return 1;
        }
        // picture * every_ equals the summed steps of that picture's frames.
        std::printf("%.3f %s\n", picture * every_, path.c_str());
    }
    if (stats_) {
        std::printf("%s\n", stats.Line().c_str());
    }
    return 0;
}
