#pragma once
// Pictures of something played on a clock of fixed steps: one every so many seconds of play,
// read from the back buffer and written as frame_0001.png, frame_0002.png, ... into a folder,
// each listed with its play time on standard output. The modes that play (--scene, --saver)
// share it, so their pictures are timed and named alike.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace gpu {
struct Image;
}

// What every playing mode is told on its command line.
struct PlayOptions {
    double seconds = 0.0;  // time to play
    double every = 0.0;    // a picture every this many seconds
    std::string outDir;    // where the pictures go (made when missing)
    int width = 800;
    int height = 600;
    uint32_t seed = 1;   // the random generator's seed
    bool stats = false;  // print what the frames cost after playing
};

class PictureSeries {
public:
    // `seconds` of play, a picture every `every` seconds, into the folder `outDir`.
    explicit PictureSeries(const PlayOptions& options);

    // Checks the timing and makes the folder (a relative one from the current working folder,
    // so call this before changing it). False with the reason.
    bool Prepare(std::string& error);

    // Time between two frames: at most 1/30 s, and a whole number of frames per picture.
    double Step() const { return step_; }
    int FramesPerPicture() const { return framesPerPicture_; }
    int PictureCount() const { return pictureCount_; }

    // Plays the whole series: `frame(step)` advances and draws one frame; after each picture's
    // frames the back buffer is written. 0 when every picture was written, 1 otherwise (said on
    // standard error). With `stats`, each frame is waited for until GL has drawn it, and one
    // line follows on standard output:
    //   stats: frames=N mean_ms=X p95_ms=Y max_ms=Z
    // (wall time per frame, drawing included, picture writing excluded).
    int Play(const std::function<void(double step)>& frame);

private:
    bool stats_;
    double seconds_;
    double every_;
    std::string outDir_;
    std::filesystem::path folder_;
    double step_ = 0.0;
    int framesPerPicture_ = 0;
    int pictureCount_ = 0;
};
