// The entry point of every program; MORVEL_RUN_MODE picks the application at build time.

#include <cstdio>

#include "app/EntryPoint.h"

#if MORVEL_RUN_MODE == 2 || MORVEL_RUN_MODE == 3
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>
#endif

#if MORVEL_RUN_MODE == 0 || MORVEL_RUN_MODE == 1
#include "app/EditorMain.h"
#endif

#if MORVEL_RUN_MODE == 0
#include "editor/C_App.h"
using Editor = C_App;
#elif MORVEL_RUN_MODE == 1
#include "animeditor/CAnimGraphEditor.h"
using Editor = CAnimGraphEditor;
#elif MORVEL_RUN_MODE == 2
#include "saver/CSSWrapper.h"
using Shell = CSSWrapper;
#elif MORVEL_RUN_MODE == 3
#include "saver/CSSWrapper_ORIN.h"
using Shell = CSSWrapper_ORIN;
#endif

namespace {

#if MORVEL_RUN_MODE == 0 || MORVEL_RUN_MODE == 1
// Editor builds: the editor lives on this frame for the whole run, and RunEditorApplication's
// result becomes the exit code.
int StartApplication(int argc, char** argv)
{
    Editor application;
    return RunEditorApplication(application, argc, argv);
}
#elif MORVEL_RUN_MODE == 2 || MORVEL_RUN_MODE == 3
// Each %s is the program name; StartApplication passes argv[0] three times to match.
constexpr const char* kUsage =
    "usage: %s [/s | /t | /c [N] | /p N | /a]\n"
    "       %s --root            (in the window named by XSCREENSAVER_WINDOW)\n"
    "       %s --window-id ID    (in the X window ID, decimal or 0x hexadecimal)\n"
    "  /s full screen on every monitor, /t test window, /c settings, /p N still preview in window N,\n"
    "  /a password (the screen locker's business); \"-\" works as well as \"/\".\n";

// The shell parses its arguments when it is constructed. A parse error prints the reason and the
// usage and exits with 2 before any window opens. XSCREENSAVER_WINDOW is passed in as getenv
// returns it, which is null when the variable is unset.
int StartApplication(int argc, char** argv)
{
    Shell shell(std::vector<std::string>(argv, argv + argc), std::getenv("XSCREENSAVER_WINDOW"));
    if (!shell.Command().error.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], shell.Command().error.c_str());
        std::fprintf(stderr, kUsage, argv[0], argv[0], argv[0]);
        return 2;
    }
    // An exception from window creation or from the run is reported and gives exit code 1.
    try {
        shell.CreateSaverWindow();
        shell.Run();
    } catch (const std::exception& error) {
        // The shell still ends in order when it goes out of scope: gamma, device, log.
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    // One entry per run mode, all null except the mode this build was made for; RunEntryPoint gets
    // both the mode and the table.
    ApplicationMain applications[kRunModeCount] = {};
#if MORVEL_RUN_MODE >= 0 && MORVEL_RUN_MODE <= 3
    // The guard keeps a mode outside 0..3 from referring to a StartApplication that is then not
    // defined; in that case the table stays all null.
    applications[MORVEL_RUN_MODE] = StartApplication;
#endif
    return RunEntryPoint(MORVEL_RUN_MODE, argc, argv, applications);
}
