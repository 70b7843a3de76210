// Any bytes as the saver's command line: as a Windows command line, and split at zero bytes as a
// Linux argument vector whose last piece is the value of XSCREENSAVER_WINDOW (absent when
// there is no zero byte). Whatever is asked, the command must be one the shell can carry out:
// a hosted saver has a window and no error, window handles fit 32 bits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "saver/SaverCommandLine.h"

namespace {

void Check(const SaverCommand& command)
{
    int mode = static_cast<int>(command.mode);
    if (mode < 0 || mode > static_cast<int>(SaverMode::ChangePassword) || command.parentWindow > 0xFFFFFFFFull ||
        command.hostWindow > 0xFFFFFFFFull || (command.hosted && (command.hostWindow == 0 || !command.error.empty())) ||
        (!command.hosted && command.hostWindow != 0)) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Check(ParseWindowsCommandLine(text));
    Check(ParseSaverSwitches(text));

    std::vector<std::string> argv;
    size_t start = 0;
    for (size_t zero = text.find('\0'); zero != std::string_view::npos; zero = text.find('\0', start)) {
        argv.emplace_back(text.substr(start, zero - start));
        start = zero + 1;
    }
    std::string window(text.substr(start));
    Check(ParseSaverArguments(argv, argv.empty() ? nullptr : window.c_str()));
    argv.push_back(window);
    Check(ParseSaverArguments(argv, nullptr));

    // An id that is accepted reads back the same from its decimal form.
    uint64_t id = 0;
    if (ParseWindowId(text, id)) {
        uint64_t again = 0;
        if (id == 0 || id > 0xFFFFFFFFull || !ParseWindowId(std::to_string(id), again) || again != id) {
            __builtin_trap();
        }
    }
    return 0;
}
