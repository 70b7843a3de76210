// Any bytes as an editor's input script. A refusal names its line; what is accepted must be safe
// to play: lines in order, frame counts in range, real keys each named once, text the engine can
// type, pictures written as PNG, and clicks aimed at a name.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/CInputScript.h"
#include "platform/InputSource.h"

namespace {

bool Printable(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

bool Safe(const TScriptCommand& command)
{
    using Kind = TScriptCommand::Kind;
    for (size_t i = 0; i < command.keys.size(); ++i) {
        const int key = command.keys[i];
        if (key <= 0 || key >= 256 || std::count(command.keys.begin(), command.keys.end(), key) != 1) {
            return false;
        }
    }
    switch (command.kind) {
    case Kind::Wait: return command.frames >= 0 && command.frames <= kMaxScriptFrames;
    case Kind::Hold: return command.frames >= 1 && command.frames <= kMaxScriptFrames && !command.keys.empty();
    case Kind::Key: return !command.keys.empty();
    case Kind::Click:
    case Kind::RightClick:
    case Kind::DoubleClick: return !command.text.empty() && command.text.find_first_of(" \t\n") == std::string::npos;
    case Kind::Choose:
        return !command.text.empty() && command.text.find_first_of(" \t\n") == std::string::npos &&
               !command.item.empty() && command.item.find('\n') == std::string::npos;
    case Kind::Move: return command.x >= -32768 && command.x <= 32767 && command.y >= -32768 && command.y <= 32767;
    case Kind::Down:
    case Kind::Up: return command.button == 0 || command.button == 1;
    case Kind::Type: return !command.text.empty() && Printable(command.text);
    case Kind::Shot: return command.text.size() > 4 && command.text.find('\n') == std::string::npos;
    case Kind::Answer: return command.answerKind == platform::DialogAnswer::Kind::Confirm || !command.text.empty();
    case Kind::Quit: return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Parsed<TInputScript> script = ReadInputScript({data, size});
    if (!script) {
        if (script.Reason().rfind("line ", 0) != 0) {
            __builtin_trap();
        }
        return 0;
    }
    int line = 0;
    for (const TScriptCommand& command : script->commands) {
        if (command.line <= line || !Safe(command)) {
            __builtin_trap();
        }
        line = command.line;
    }
    return 0;
}
