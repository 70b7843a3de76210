// scenic-scene: checks, normalises and traces scene files without the editor.
//
//   scenic-scene check FILE
//   scenic-scene resave IN OUT [--force]
//   scenic-scene trace FILE --seconds S [--step DT] [--seed N]
//
// Everything runs headless; an offscreen graphics device is opened for node types that want
// one (--no-device skips it).

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/CVideoDevice.h"
#include "nodes/NodeFactories.h"
#include "platform/Clock.h"
#include "platform/MsvcRand.h"
#include "platform/UiServices.h"
#include "platform/Window.h"
#include "scene/TNode.h"
#include "scene/TScene.h"
#include "scene/TSceneLoadReport.h"

namespace {

// Printed on its own for -h, and after the problem line on each usage error.
const char* const kUsage =
    "usage: scenic-scene COMMAND ...\n"
    "\n"
    "Commands:\n"
    "  check FILE\n"
    "      Load the scene and print one line per node (list, type, name, tree path,\n"
    "      modifiers) and every problem found. Exit status 0 when everything was read;\n"
    "      1 when the file cannot be read, has no \"Scene\" element, or has problems\n"
    "      (a node, modifier or value that could not be read as it stands).\n"
    "  resave IN OUT [--force]\n"
    "      Load IN and write it to OUT in the editor's form (LF line ends). Refuses\n"
    "      to write when nodes or modifiers of IN could not be read, since OUT would\n"
    "      lose them, unless --force is given. OUT may be IN.\n"
    "  trace FILE --seconds S [--step DT] [--seed N]\n"
    "      Play the scene for S seconds in frames of DT seconds (default 1/60) with\n"
    "      the random generator seeded with N (default 1), and print every command\n"
    "      sent: scene time, sender, target, command, its five parameters, and the\n"
    "      nodes that received it.\n"
    "\n"
    "Options:\n"
    "  --no-device   do not open the offscreen graphics device\n"
    "  -h, --help    show this text\n";

// The graphics device some node types need while they load and run.
class OffscreenDevice {
public:
    // Each failure is reported on stderr and returns false; main ignores the result, so the
    // commands still run without a device.
    bool Open()
    {
        std::string error;
        platform::WindowOptions options;
        options.title = "scenic-scene";
        options.visible = false;
        window_ = platform::Window::Create(options, &error);
        if (!window_) {
            std::fprintf(stderr, "scenic-scene: no graphics device (%s); continuing without one\n", error.c_str());
            return false;
        }
        if (g_VideoDevice.Initialize() != 0) {
            std::fprintf(stderr, "scenic-scene: no graphics device; continuing without one\n");
            return false;
        }
        g_VideoDevice.Settings().windowed = 1;
        if (g_VideoDevice.CreateDevice(window_.get()) != 0) {
            std::fprintf(stderr, "scenic-scene: the graphics device could not be created; continuing without one\n");
            return false;
        }
        return true;
    }
    // Runs whether or not Open succeeded, so the scene is always cleared before Release.
    ~OffscreenDevice()
    {
        // Nodes give their device resources back before the device goes.
        g_Scene.Clear();
        g_VideoDevice.Release();
    }

private:
    std::unique_ptr<platform::Window> window_;
};

// Texts from files may hold anything; the listing keeps to one line per entry.
std::string Quote(std::string_view text)
{
    // Quotes and backslashes get a backslash, control bytes become \xNN, and bytes from 0x80 up
    // pass through unchanged: a"b gives "a\"b" and a newline gives \x0A.
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string FormatSeconds(double seconds)
{
    char buffer[64];
    // Fixed notation with six decimals, so 0.5 gives 0.500000; a value too long for 64 characters
    // in that form, such as 1e100, gives "?".
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), seconds, std::chars_format::fixed, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

bool ParseNumber(const char* text, double& value)
{
    const char* end = text + std::strlen(text);
    // The whole text must be consumed and the value must be finite: "1.5s", "inf" and "nan" all
    // fail.
    auto [stop, error] = std::from_chars(text, end, value, std::chars_format::general);
    return error == std::errc() && stop == end && std::isfinite(value);
}

bool ParseSeed(const char* text, uint32_t& value)
{
    const char* end = text + std::strlen(text);
    // Decimal digits only: values past 4294967295 are out of range, and a leading '-' is not
    // accepted.
    auto [stop, error] = std::from_chars(text, end, value, 10);
    return error == std::errc() && stop == end;
}

int Usage(const char* problem)
{
    std::fprintf(stderr, "scenic-scene: %s\n\n%s", problem, kUsage);
    // Usage errors exit with 2, apart from the 1 that means the work itself failed.
    return 2;
}

// Loads into the global scene; prints the problems to stderr unless told to keep quiet.
bool LoadScene(const char* path, TSceneLoadReport& report, bool printProblems)
{
    // Problems are printed before the result is checked, so a load that fails still shows them.
    HRESULT result = g_Scene.Load(path, &report);
    if (printProblems) {
        for (const std::string& problem : report.problems) {
            std::fprintf(stderr, "%s: %s\n", path, problem.c_str());
        }
    }
    if (result != D3D_OK) {
        std::fprintf(stderr, "scenic-scene: cannot load %s\n", path);
        return false;
    }
    return true;
}

int Check(const char* path)
{
    TSceneLoadReport report;
    // Calls Load directly instead of LoadScene, so problems go to stdout with the listing and the
    // nodes are listed even when loading fails.
    HRESULT result = g_Scene.Load(path, &report);
    int modifiers = 0;
    int skipped = 0;
    for (const TSceneLoadReport::NodeEntry& node : report.nodes) {
        std::string line = node.list + "  " + (node.type.empty() ? "(no type)" : node.type) + "  " + Quote(node.name) +
                           "  path " + Quote(node.treePath) + "  modifiers [";
        for (size_t i = 0; i < node.modifiers.size(); ++i) {
            line += (i ? ", " : "") + node.modifiers[i];
        }
        line += "]";
        if (!node.loaded) {
            line += "  (skipped)";
            ++skipped;
        }
        modifiers += int(node.modifiers.size());
        std::printf("%s\n", line.c_str());
    }
    for (const std::string& problem : report.problems) {
        std::printf("problem: %s\n", problem.c_str());
    }
    if (result != D3D_OK) {
        std::fprintf(stderr, "scenic-scene: cannot load %s\n", path);
        return 1;
    }
    // The summary is printed only after a successful load.
    std::printf("%zu nodes (%i skipped), %i modifiers, %zu problems\n", report.nodes.size(), skipped, modifiers,
                report.problems.size());
    // Any problem gives 1, even though the scene loaded.
    return report.problems.empty() ? 0 : 1;
}

int Resave(const char* in, const char* out, bool force)
{
    TSceneLoadReport report;
    if (!LoadScene(in, report, true)) {
        std::fprintf(stderr, "scenic-scene: %s left as it was\n", out);
        return 1;
    }
    // skippedCount counts the nodes and modifiers that could not be read; saving would drop them,
    // so it is refused unless --force is given.
    if (report.skippedCount > 0 && !force) {
        std::fprintf(stderr,
                     "scenic-scene: %i nodes or modifiers of %s could not be read; writing %s would lose them "
                     "(--force writes anyway)\n",
                     report.skippedCount, in, out);
        return 1;
    }
    // Writing starts only once IN has been fully loaded, which is why OUT may name the same file
    // as IN.
    if (g_Scene.Save(out) != D3D_OK) {
        std::fprintf(stderr, "scenic-scene: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

// The scene calls OnCommandSent for each command while it updates; Trace sets now before every
// update, so each line carries scene time.
class TracePrinter : public ICommandObserver {
public:
    void OnCommandSent(const TNode* sender, const char* target, const char* command, const TCommandText* params,
                       TNode* const* receivers, int count) override
    {
        std::string line = FormatSeconds(now) + "  " + (sender ? Quote(sender->GetName()) : std::string("-")) + " -> " +
                           Quote(target) + "  " + Quote(command) + " (";
        for (int i = 0; i < kCommandParamCount; ++i) {
            // Each parameter is a fixed-size buffer; strnlen stops at kCommandTextSize, so text
            // that fills the whole buffer is cut at that size.
            line += (i ? ", " : "") + Quote(std::string_view(params[i], strnlen(params[i], kCommandTextSize)));
        }
        line += ")  received by ";
        if (count == 0) {
            line += "nobody";
        }
        for (int i = 0; i < count; ++i) {
            line += (i ? ", " : "") + Quote(receivers[i]->GetName());
        }
        std::printf("%s\n", line.c_str());
    }

    double now = 0.0;
};

int Trace(const char* path, double seconds, double step, uint32_t seed)
{
    TSceneLoadReport report;
    if (!LoadScene(path, report, true)) {
        return 1;
    }
    platform::ManualClock clock;
    // The engine reads a manual clock that only the loop below advances, so timed behaviour
    // follows scene time; it is unset again before returning.
    platform::SetClock(&clock);
    // Seeded just before Start, so the same seed gives the same random sequence from the first
    // update on.
    platform::SRand(seed);
    TracePrinter printer;
    g_Scene.SetCommandObserver(&printer);
    g_Scene.Start();
    // Only whole frames run: 1.0 s at the default 1/60 gives 60, and the 1e-9 keeps a quotient
    // landing just below a whole number from losing a frame.
    const auto frames = static_cast<long long>(std::floor(seconds / step + 1e-9));
    double millisecondsCarried = 0.0;
    for (long long frame = 1; frame <= frames; ++frame) {
        // Commands are stamped with the end of the current frame: frame 1 at a step of 0.5 reads
        // 0.500000.
        printer.now = double(frame) * step;
        // Fractions of a millisecond carry to later frames: at 1/60 s (16.667 ms) the clock
        // advances by 16 or 17 ms per frame and never falls a whole millisecond behind scene time.
        millisecondsCarried += step * 1000.0;
        const auto whole = static_cast<uint32_t>(millisecondsCarried);
        clock.Advance(whole);
        millisecondsCarried -= whole;
        g_Scene.Update(float(step));
    }
    g_Scene.Stop();
    // The observer and the clock are unset before printer and clock go out of scope.
    g_Scene.SetCommandObserver(nullptr);
    platform::SetClock(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<const char*> args;
    bool device = true;
    bool force = false;
    // Flags are taken out wherever they appear; -h or --help ends at once, before any command is
    // checked.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--no-device") == 0) {
            device = false;
        } else if (std::strcmp(argv[i], "--force") == 0) {
            force = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    if (args.empty()) {
        return Usage("no command given");
    }
    const std::string command = args[0];

    double seconds = -1.0;
    double step = 1.0 / 60.0;
    uint32_t seed = 1;
    std::vector<const char*> files;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string arg = args[i];
        // The value options are recognised only for trace; with other commands they fall through
        // to the unknown-option error.
        if (command == "trace" && (arg == "--seconds" || arg == "--step" || arg == "--seed")) {
            if (i + 1 >= args.size()) {
                return Usage((arg + " needs a value").c_str());
            }
            const char* value = args[++i];
            // --seed parses into seed; the other two parse by reference into seconds or step.
            if (arg == "--seed" ? !ParseSeed(value, seed) : !ParseNumber(value, arg == "--seconds" ? seconds : step)) {
                return Usage((arg + " needs a number, not \"" + value + "\"").c_str());
            }
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            return Usage(("unknown option " + arg).c_str());
        } else {
            files.push_back(args[i]);
        }
    }

    size_t wanted = command == "resave" ? 2 : 1;
    if (command != "check" && command != "resave" && command != "trace") {
        return Usage(("unknown command \"" + command + "\"").c_str());
    }
    if (files.size() != wanted) {
        return Usage((command + " needs " + (wanted == 2 ? "two files" : "one file")).c_str());
    }
    if (command == "trace") {
        // seconds starts at -1, so a trace without --seconds fails here.
        if (seconds < 0.0) {
            return Usage("trace needs --seconds with a value of 0 or more");
        }
        // Rejects steps of 0 and below; ParseNumber has already refused non-finite values.
        if (!(step > 0.0)) {
            return Usage("--step must be above 0");
        }
        // Bounds the frame loop: 10 s at a step of 1e-8 would be 1e9 frames.
        if (seconds / step > 1e8) {
            return Usage("--seconds / --step gives more than 100000000 frames");
        }
    }

    // Headless whatever the environment: no windows, no message boxes.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::HeadlessUiServices ui;
    platform::SetUiServices(&ui);
    // Node types are registered before the device opens and before the scene is set up.
    InitNodeTypes();
    // Declared before the command runs, so its destructor clears the scene and releases the device
    // after the command returns, even when no device was opened.
    OffscreenDevice offscreen;
    if (device) {
        offscreen.Open();
    }
    g_Scene.Setup();

    int status = 0;
    if (command == "check") {
        status = Check(files[0]);
    } else if (command == "resave") {
        status = Resave(files[0], files[1], force);
    } else {
        status = Trace(files[0], seconds, step, seed);
    }
    // stdout is flushed before returning the status.
    std::fflush(stdout);
    return status;
}
