// scenic-render: Morvel Scenic's headless renderer. It draws with the engine off-screen, needs no
// display, and writes PNG pictures. One mode per run:
//
//   --texture FILE    one texture as the engine loads it
//   --scene FILE      a scene file played on a fixed clock, a picture every so often
//   --saver PROGRAM   a packed saver played as the saver plays it, on the same clock
//   --gui FILE        a GUI window file drawn with the editors' skin and font

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GuiMode.h"
#include "SaverMode.h"
#include "SceneMode.h"
#include "TextureMode.h"

namespace {

// Status for a mode that failed; the mode's own nonzero results are mapped to it, so kUsage only
// ever means bad arguments.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Printed to stdout, with exit status 0, when --help or -h appears anywhere before an argument
// error.
const char* const kHelp =
    "Usage: scenic-render MODE [OPTIONS] --out PNG\n"
    "Draws with the Morvel Scenic engine off-screen (no display needed) and writes a PNG picture.\n"
    "\n"
    "Modes:\n"
    "  --texture FILE      load FILE the way the engine loads textures (PNG, JPEG, TGA, BMP, DDS,\n"
    "                      HDR, PNM, or an animated \".ifl\" list, which shows its first frame) and\n"
    "                      draw its top level one texel per pixel into a picture of its own size,\n"
    "                      alpha channel included. A cube map gives its six faces side by side\n"
    "                      (+X, -X, +Y, -Y, +Z, -Z), a volume its slices from the front.\n"
    "  --scene FILE        play the scene file FILE (the data tree \"Data\" around it is read as the\n"
    "                      programs read it) on a clock of fixed steps, and write a picture every\n"
    "                      --every seconds for --seconds seconds into the folder --out, named\n"
    "                      frame_0001.png, frame_0002.png, ...; each written picture is listed\n"
    "                      with its scene time on standard output. Sound stays silent.\n"
    "  --saver PROGRAM     play the saver PROGRAM carries, as the saver plays it: PROGRAM's data\n"
    "                      archive (PROGRAM may also be such an archive, \"Data.rar\") is read\n"
    "                      instead of the disk, the settings come from its \"Data\\cfg\\settings.txt\"\n"
    "                      and then from the saver's registry store ($XDG_CONFIG_HOME/morvel-scenic/\n"
    "                      registry.ini), the loading screen is drawn, \"Data\\Scene.xml\" loaded and\n"
    "                      played with the clock and frames-per-second overlays the settings ask\n"
    "                      for. Pictures as with --scene; the counter counts frames per second of\n"
    "                      play time. Sound stays silent.\n"
    "      --time HH:MM:SS   the time of day the clock shows when play starts; it then runs with\n"
    "                        the play time (default: the system's clock)\n"
    "  --gui FILE          draw the GUI window file FILE (the data tree \"Data\" around it gives the\n"
    "                      editors' skin and font) into one picture: the windows named by --show,\n"
    "                      or every window of the file\n"
    "      --show NAMES      the windows to show, by name, separated by commas\n"
    "  with --scene and --saver:\n"
    "      --seconds S       time to play (required)\n"
    "      --every T         seconds between pictures (required)\n"
    "      --size WxH        the picture size (default 800x600)\n"
    "      --seed N          seed of the random choices (default 1)\n"
    "\n"
    "Options:\n"
    "  --out PNG           the picture to write (required); with --scene and --saver, the folder\n"
    "                      of pictures\n"
    "  --archive FILE      read FILE from the data archive that FILE (a saver program or a RAR\n"
    "                      archive) carries, by its name there (\"Data\\Textures\\sky.dds\";\n"
    "                      \"/\" works as well, letter case does not matter)\n"
    "  --no-compression    keep the file's own pixel format; by default a texture whose name does\n"
    "                      not end in \"a\" or \"s\" is block-compressed as the engine does\n"
    "  --help              this text\n"
    "\n"
    "Environment (as for every program of Morvel Scenic):\n"
    "  MORVEL_NO_OCCLUSION_QUERIES=1   the device offers no occlusion queries: suns and light\n"
    "                                  flares shine at full brightness, never hidden\n"
    "  MORVEL_NO_PIXEL_SHADER_2=1      the device offers pixel shaders below model 2.0 only, so\n"
    "                                  what has a fallback for older hardware draws with it\n"
    "\n"
    "Exit status: 0 when the picture was written, 1 when something failed (said on standard\n"
    "error), 2 for wrong usage.\n";

// Every argument problem ends here with the same hint and exit status 2.
int Usage(const std::string& problem)
{
    std::fprintf(stderr, "scenic-render: %s\nTry \"scenic-render --help\".\n", problem.c_str());
    return kUsage;
}

}  // namespace

// A single pass over the arguments, in any order. Each mode flag records the mode, and a second
// mode flag is refused. Options meant for other modes are accepted and have no effect. After the
// pass the required values are checked, and the options are handed to the chosen mode.
int main(int argc, char** argv)
{
    // The program name is left out, so args holds only the words after it.
    std::vector<std::string> args(argv + 1, argv + argc);
    TextureModeOptions texture;
    SceneModeOptions scene;
    SaverModeOptions saver;
    GuiModeOptions gui;
    PlayOptions play;
    std::string mode;
    std::string output;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next word as the value by advancing i, which the lambda holds by reference, so
        // the loop then skips it; the next word is taken even when it starts with "--".
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                return false;
            }
            into = args[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--texture") {
            if (!mode.empty()) {
                return Usage("only one mode per run");
            }
            mode = "texture";
            if (!value(texture.texture)) {
                return Usage("--texture needs a file");
            }
        } else if (arg == "--scene") {
            if (!mode.empty()) {
                return Usage("only one mode per run");
            }
            mode = "scene";
            if (!value(scene.scene)) {
                return Usage("--scene needs a file");
            }
        } else if (arg == "--saver") {
            if (!mode.empty()) {
                return Usage("only one mode per run");
            }
            mode = "saver";
            if (!value(saver.program)) {
                return Usage("--saver needs a program");
            }
        } else if (arg == "--gui") {
            if (!mode.empty()) {
                return Usage("only one mode per run");
            }
            mode = "gui";
            if (!value(gui.file)) {
                return Usage("--gui needs a file");
            }
        } else if (arg == "--show") {
            std::string names;
            // A list of nothing but commas gives no names and is refused like a missing value.
            if (!value(names) || SplitNames(names).empty()) {
                return Usage("--show needs window names");
            }
            gui.shown = SplitNames(names);
        } else if (arg == "--time") {
            std::string text;
            int secondsOfDay = 0;
            if (!value(text) || !ParseClockTime(text, secondsOfDay)) {
                return Usage("--time takes HH:MM:SS, such as 23:59:59");
            }
            // On success the time of day, in seconds, becomes the start time of saver mode.
            saver.startTime = secondsOfDay;
        } else if (arg == "--seconds" || arg == "--every" || arg == "--size" || arg == "--seed") {
            std::string text;
            if (!value(text)) {
                return Usage(arg + " needs a value");
            }
            char* end = nullptr;
            // The size goes into play, which scene and saver mode use directly and gui mode copies
            // later.
            if (arg == "--size") {
                if (!ParseRenderSize(text, play.width, play.height)) {
                    return Usage("--size takes WIDTHxHEIGHT, such as 640x480");
                }
            } else if (arg == "--seed") {
                // Base 10; an empty value or anything after the digits is refused, and the cast
                // keeps the value modulo 2^32.
                const unsigned long seed = std::strtoul(text.c_str(), &end, 10);
                if (text.empty() || *end != '\0') {
                    return Usage("--seed takes a whole number");
                }
                play.seed = uint32_t(seed);
            } else {
                const double seconds = std::strtod(text.c_str(), &end);
                // !(seconds > 0.0) refuses NaN as well as zero and negative values; strtod also
                // accepts forms such as "1e3" and "0.5".
                if (text.empty() || *end != '\0' || !(seconds > 0.0) || seconds > 1.0e6) {
                    return Usage(arg + " takes a number of seconds above 0");
                }
                (arg == "--seconds" ? play.seconds : play.every) = seconds;
            }
        } else if (arg == "--stats") {
            play.stats = true;
        } else if (arg == "--out") {
            if (!value(output)) {
                return Usage("--out needs a file");
            }
        } else if (arg == "--archive") {
            // Only texture mode reads --archive; other modes ignore it.
            if (!value(texture.archive)) {
                return Usage("--archive needs a file");
            }
        } else if (arg == "--no-compression") {
            texture.compression = false;
        } else {
            return Usage("unknown argument \"" + arg + "\"");
        }
    }
    if (mode.empty()) {
        return Usage("no mode given");
    }
    if (output.empty()) {
        return Usage("no --out picture given");
    }
    // Scene and saver mode need both durations above zero, and for them --out names the folder of
    // pictures.
    if (mode == "scene" || mode == "saver") {
        if (play.seconds <= 0.0 || play.every <= 0.0) {
            return Usage("--" + mode + " needs --seconds and --every");
        }
        play.outDir = output;
        if (mode == "saver") {
            saver.play = play;
            return RunSaverMode(saver) == 0 ? 0 : kFailed;
        }
        scene.play = play;
        return RunSceneMode(scene) == 0 ? 0 : kFailed;
    }
    // Gui mode gets the picture size from the --size value stored in play.
    if (mode == "gui") {
        gui.output = output;
        gui.width = play.width;
        gui.height = play.height;
        return RunGuiMode(gui) == 0 ? 0 : kFailed;
    }
    // Any mode not handled above is texture mode, which writes the single picture named by --out.
    texture.output = output;
    int status = RunTextureMode(texture);
    return status == 0 ? 0 : kFailed;
}
