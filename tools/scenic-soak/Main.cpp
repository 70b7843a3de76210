// scenic-soak: plays a packed saver headless for a long stretch of scene time and reports, for
// every minute of scene time, the program's resident memory and the average wall-clock time a
// frame took. Nothing is written but the report: a long run shows whether memory creeps up or
// frames slow down as the scene goes on.
//
//   scenic-soak PROGRAM [--minutes M] [--fps F] [--size WxH] [--seed N]

#include <malloc.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CVideoDevice.h"
#include "media/archive/EmbeddedArchive.h"
#include "media/archive/MediaFiles.h"
#include "platform/MsvcRand.h"
#include "platform/ProcessMemory.h"
#include "platform/UiServices.h"
#include "platform/Window.h"
#include "saver/CSaverPlayback.h"
#include "saver/SaverSettings.h"

namespace {

constexpr uint32_t kSecondTimerMs = 1000;

const char* const kHelp =
    "Usage: scenic-soak PROGRAM [--minutes M] [--fps F] [--size WxH] [--seed N]\n"
    "Plays the saver PROGRAM carries (as scenic-render --saver does: its archive, its settings,\n"
    "its scene and overlays) off-screen, F frames a second of scene time (default 30), for M\n"
    "minutes of scene time (default 60), in a window of WxH (default 160x120). After every\n"
    "minute it prints\n"
    "\n"
    "  minute N  rss KIB kB  heap KIB kB  held KIB kB  frame MS ms\n"
    "\n"
    "the resident memory at that moment, the part of it the program's allocations hold, what\n"
    "malloc holds from the system (in use or free), and the average wall-clock time of that\n"
    "minute's frames.\n"
    "Sound stays silent. Exit status: 0 when it played to the end, 1 when something failed, 2\n"
    "for wrong usage.\n";

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "scenic-soak: %s\nTry \"scenic-soak --help\".\n", problem.c_str());
    return 2;
}

int Fail(const std::string& problem)
{
    std::fprintf(stderr, "scenic-soak: %s\n", problem.c_str());
    return 1;
}

// Bytes the program's own allocations hold (malloc's arenas and its large blocks), in kB: what
// the code asked for and has not given back, apart from what the graphics driver maps itself.
long HeapKib()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

// Bytes malloc holds from the system, in use or free, in kB. Resident memory beyond it belongs
// to the driver's own mappings (compiled shaders, buffers) and to the program's code.
long MallocHeldKib()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.arena + info.hblkhd) / 1024);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string program;
    double minutes = 60.0;
    int fps = 30;
    int width = 160, height = 120;
    uint32_t seed = 1;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--minutes" && hasValue) {
            char* end = nullptr;
            minutes = std::strtod(args[++i].c_str(), &end);
            if (*end != '\0' || !(minutes > 0.0) || minutes > 1.0e5) {
                return Usage("--minutes takes a number above 0");
            }
        } else if (arg == "--fps" && hasValue) {
            char* end = nullptr;
            const long value = std::strtol(args[++i].c_str(), &end, 10);
            if (*end != '\0' || value < 1 || value > 1000) {
                return Usage("--fps takes a whole number from 1 to 1000");
            }
            fps = int(value);
        } else if (arg == "--size" && hasValue) {
            char tail = 0;
            if (std::sscanf(args[++i].c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width < 1 || height < 1 ||
                width > 16384 || height > 16384) {
                return Usage("--size takes WIDTHxHEIGHT, such as 160x120");
            }
        } else if (arg == "--seed" && hasValue) {
            seed = uint32_t(std::strtoul(args[++i].c_str(), nullptr, 10));
        } else if (arg.rfind("--", 0) != 0 && program.empty()) {
            program = arg;
        } else {
            return Usage("unknown or incomplete argument \"" + arg + "\"");
        }
    }
    if (program.empty()) {
        return Usage("no saver program given");
    }

    std::string error;
    CArchiveFile archive;
    if (!archive.Open(program, error)) {
        return Fail("no data archive to play: " + error);
    }
    SetArchiveResourceFile(program);
    const SaverSettings settings = CSaverPlayback::ReadPlayedSettings();

    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    platform::HeadlessUiServices ui;
    platform::SetUiServices(&ui);
    platform::WindowOptions options;
    options.title = "scenic-soak";
    options.width = width;
    options.height = height;
    options.visible = false;
    std::unique_ptr<platform::Window> window = platform::Window::Create(options, &error);
    if (!window) {
        return Fail(error);
    }
    if (g_VideoDevice.Initialize() != 0) {
        return Fail("no usable graphics device");
    }
    g_VideoDevice.Settings().windowed = 1;

    int status = 0;
    {
        CSaverPlayback playback(settings);
        if (!playback.InitDevice(window.get())) {
            status = Fail("the graphics device could not be created");
        } else {
            platform::SRand(seed);
            playback.LoadContent();
            playback.StartClock(0);
            std::printf("minute 0  rss %ld kB  heap %ld kB  held %ld kB  (scene loaded)\n", platform::ResidentKib(),
                        HeapKib(), MallocHeldKib());
            std::fflush(stdout);
            const double step = 1.0 / fps;  // seconds of scene time a frame
            const int framesPerMinute = 60 * fps;
            const long totalFrames = std::lround(minutes * 60.0 * fps);
            uint32_t nextSecond = kSecondTimerMs;
            auto minuteStart = std::chrono::steady_clock::now();
            for (long frame = 1; frame <= totalFrames; ++frame) {
                const uint32_t now = uint32_t(std::llround(double(frame) * step * 1000.0));
                for (; now >= nextSecond; nextSecond += kSecondTimerMs) {
                    playback.OnSecondTimer();
                }
                playback.Frame(now);
                const bool minuteEnds = frame % framesPerMinute == 0;
                if (minuteEnds || frame == totalFrames) {
                    const auto end = std::chrono::steady_clock::now();
                    const long frames = minuteEnds ? framesPerMinute : frame % framesPerMinute;
                    const double ms = std::chrono::duration<double, std::milli>(end - minuteStart).count() / frames;
                    std::printf("minute %.2f  rss %ld kB  heap %ld kB  held %ld kB  frame %.2f ms\n",
                                double(frame) * step / 60.0, platform::ResidentKib(), HeapKib(), MallocHeldKib(), ms);
                    std::fflush(stdout);
                    minuteStart = end;
                }
            }
        }
        playback.Stop();
    }
    g_VideoDevice.Release();
    window.reset();
    platform::SetUiServices(nullptr);
    return status;
}
