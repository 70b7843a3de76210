/*
 * Plays a packed saver's archive off-screen on the fixed-step schedule of PictureSeries. The
 * archive is opened and the picture timing prepared before any window exists; then the saver's
 * stored settings are read, only a window is opened, and the playback makes its own device on it.
 * For each frame the lambda turns the summed steps into a millisecond clock, fires the saver's
 * once-a-second timer for every whole second crossed, then draws at that time. Given a start time,
 * the clock overlay reads the same millisecond counter, so the time it shows follows play time.
 */
#include "SaverMode.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "RenderDevice.h"
#include "media/archive/EmbeddedArchive.h"
#include "media/archive/MediaFiles.h"
#include "platform/MsvcRand.h"
#include "saver/CSaverPlayback.h"
#include "saver/SaverSettings.h"

namespace {

constexpr uint32_t kSecondTimerMs = 1000;
constexpr int kSecondsPerDay = 24 * 60 * 60;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "scenic-render: %s\n", message.c_str());
    return 1;
}

// The clock shows the start time moved on by the play time, so pictures of the same run agree
// with each other and with the next run.
CSaverOverlay::LocalTimeSource ControlledLocalTime(int startTime, const uint32_t& playMs)
{
    // playMs is captured by reference, so the source reads the counter as it stands at each call
    // and must not outlive that variable.
    return [startTime, &playMs] {
        // Wraps at midnight: a start of 86390 plus 15000 ms gives 86405 % 86400 = 5, shown as
        // 00:00:05.
        const int now = int((uint64_t(startTime) + playMs / 1000) % kSecondsPerDay);
        std::tm time{};
        time.tm_hour = now / 3600;
        time.tm_min = now / 60 % 60;
        time.tm_sec = now % 60;
        return time;
    };
}

}  // namespace

bool ParseClockTime(const std::string& text, int& secondsOfDay)
{
    int hours = 0, minutes = 0, seconds = 0;
    char tail = 0;
    // A fourth conversion means trailing text, so exactly three are required and "12:00:00x"
    // fails; %2d reads at most two digits per field.
    if (std::sscanf(text.c_str(), "%2d:%2d:%2d%c", &hours, &minutes, &seconds, &tail) != 3 || hours < 0 || hours > 23 ||
        minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) {
        return false;
    }
    secondsOfDay = hours * 3600 + minutes * 60 + seconds;
    return true;
}

int RunSaverMode(const SaverModeOptions& options)
{
    std::string error;
    CArchiveFile archive;
    if (!archive.Open(options.program, error)) {
        return Fail("no data archive to play: " + error);
    }
    PictureSeries pictures(options.play);
    if (!pictures.Prepare(error)) {
        return Fail(error);
    }
    SetArchiveResourceFile(options.program);
    const SaverSettings settings = CSaverPlayback::ReadPlayedSettings();

    // Pictures carry no sound, so the scene's music never reaches the speakers; a driver the
    // caller chose is kept.
    setenv("ALSOFT_DRIVERS", "null", 0);
    RenderDevice window;
    if (!window.OpenWindow(options.play.width, options.play.height, error)) {
        return Fail(error);
    }
    CSaverPlayback playback(settings);
    double playSeconds = 0.0;
    // The overlay's time source holds a reference to this counter, which the frame lambda updates
    // before each frame is drawn.
    uint32_t now = 0;
    if (options.startTime) {
        playback.Overlay().SetLocalTimeSource(ControlledLocalTime(*options.startTime, now));
    }
    if (!playback.InitDevice(window.Window())) {
        return Fail("the graphics device could not be created");
    }
    platform::SRand(options.play.seed);
    playback.LoadContent();
    playback.StartClock(0);
    uint32_t nextSecond = kSecondTimerMs;
    const int status = pictures.Play([&](double step) {
        playSeconds += step;
        // Rounding the summed seconds on each frame keeps the millisecond clock from drifting, as
        // truncated per-step milliseconds would.
        now = uint32_t(std::llround(playSeconds * 1000.0));
        // A loop rather than one test, so a step that crosses several seconds fires the timer once
        // for each second.
        for (; now >= nextSecond; nextSecond += kSecondTimerMs) {
            playback.OnSecondTimer();
        }
        playback.Frame(now);
    });
    playback.Stop();
    return status;
}
