/*
 * Turns the command line into an application's arguments and an optional input script, then
 * initialises and runs the application. Every argument except `--script` and the path after it is
 * passed on in its original order. A script is read and parsed in full before Init, so a bad
 * option, file or script line ends the process with the failure status and no window is made. The
 * parsed script is handed over through PlayScript, and Run's return value becomes the exit status.
 */
#include "app/EditorMain.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/CInputScript.h"
#include "app/CScriptPlayer.h"
#include "app/ICore.h"
#include "platform/Paths.h"

namespace {

constexpr const char* kScriptOption = "--script";

// Prints "program: message" on stderr and gives the failure status that the caller returns as the
// exit status.
int RefuseCommandLine(const char* program, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    return CScriptPlayer::kFailureStatus;
}

}  // namespace

int RunEditorApplication(ICore& application, int argc, char** argv)
{
    // Falls back to a fixed name when the system passes no argv[0].
    const char* program = argc > 0 ? argv[0] : "editor";
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) != kScriptOption) {
            arguments.emplace_back(argv[i]);
            continue;
        }
        // A second `--script` is refused once the application reports Scripted.
        if (application.Scripted()) {
            return RefuseCommandLine(program, std::string("one ") + kScriptOption + " at a time");
        }
        if (i + 1 >= argc) {
            return RefuseCommandLine(program, std::string(kScriptOption) + " needs a FILE");
        }
        // Consumes the next argument as the path, so the loop does not treat it as an ordinary
        // argument.
        const std::string path = argv[++i];
        std::string bytes;
        if (platform::ReadWholeFile(path, bytes) != platform::ReadResult::Ok) {
            return RefuseCommandLine(program, "cannot read the script " + path);
        }
        Parsed<TInputScript> script = ReadInputScript(BytesOf(bytes));
        if (!script) {
            // Said as a script's own lines are: "FILE line N: reason".
            std::fprintf(stderr, "%s %s\n", path.c_str(), script.Reason().c_str());
            return CScriptPlayer::kFailureStatus;
        }
        // The player owns the path and the parsed script from here on.
        application.PlayScript(std::make_unique<CScriptPlayer>(path, std::move(*script)));
    }
    application.SetArguments(std::move(arguments));
    application.Init();
    return application.Run();
}
