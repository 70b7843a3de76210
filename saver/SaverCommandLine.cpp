/*
 * Turns the saver's command line into a SaverCommand. ParseSaverSwitches applies the Windows rule:
 * the first '/' or '-', the letter after it, then an optional decimal window handle.
 * ParseWindowsCommandLine strips the program path before that rule. ParseSaverArguments first
 * looks for the XScreenSaver whole-word options and their window ids, read by ParseWindowId.
 * Otherwise it joins the remaining arguments and hands them to the same switch rule.
 */
#include "saver/SaverCommandLine.h"

namespace {

// Decimal digits from `text[pos]` on, as far as they go; false when the number does not fit a
// 32-bit window handle, so an absurd number never becomes a wrapped-around handle.
bool ReadDecimal(std::string_view text, size_t pos, uint64_t& value)
{
    uint64_t number = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        number = number * 10 + static_cast<uint64_t>(text[pos] - '0');
        // Checking after every digit keeps the value below 2^32 * 10 + 9, so the uint64 never
        // overflows; "4294967296" fails on its last digit.
        if (number > 0xFFFFFFFFull) {
            return false;
        }
        ++pos;
    }
    value = number;
    return true;
}

}  // namespace

SaverCommand ParseSaverSwitches(std::string_view arguments)
{
    SaverCommand command;
    // No switch at all, e.g. an empty argument list, means the configuration dialog.
    size_t mark = arguments.find_first_of("/-");
    if (mark == std::string_view::npos) {
        command.mode = SaverMode::Configure;
        return command;
    }
    // A mark at the very end gives no letter, and '\0' falls to the default case, full screen.
    char letter = mark + 1 < arguments.size() ? arguments[mark + 1] : '\0';
    if (letter >= 'A' && letter <= 'Z') {
        letter = static_cast<char>(letter - 'A' + 'a');
    }
    switch (letter) {
    case 'a': command.mode = SaverMode::ChangePassword; break;
    case 'c': command.mode = SaverMode::Configure; break;
    case 'p': command.mode = SaverMode::Preview; break;
    case 't': command.mode = SaverMode::Test; break;
    // Any other letter, "/s" among them, is full screen and reads no window handle.
    default: command.mode = SaverMode::FullScreen; return command;
    }
    if (command.mode == SaverMode::Test) {
        return command;
    }
    // The handle may follow after any separator: "/p 1234" and "/c:1234" both find their digits
    // from two past the mark.
    size_t digit = arguments.find_first_of("0123456789", mark + 2);
    if (digit != std::string_view::npos) {
        uint64_t handle = 0;
        // A handle too large for 32 bits leaves parentWindow at 0 rather than failing the command.
        if (ReadDecimal(arguments, digit, handle)) {
            command.parentWindow = handle;
        }
    }
    return command;
}

SaverCommand ParseWindowsCommandLine(std::string_view commandLine)
{
    size_t pos = 0;
    // A quoted path ends after its closing quote, so blanks inside it are skipped; an unclosed
    // quote leaves no arguments.
    if (!commandLine.empty() && commandLine.front() == '"') {
        size_t close = commandLine.find('"', 1);
        pos = close == std::string_view::npos ? commandLine.size() : close + 1;
    } else {
        size_t blank = commandLine.find(' ');
        pos = blank == std::string_view::npos ? commandLine.size() : blank;
    }
    return ParseSaverSwitches(commandLine.substr(pos));
}

bool ParseWindowId(std::string_view text, uint64_t& id)
{
    uint64_t value = 0;
    size_t pos = 0;
    int base = 10;
    // A bare "0x" is only two characters, so it stays decimal and fails on the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        pos = 2;
    }
    if (pos >= text.size()) {
        return false;
    }
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return false;
        }
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFull) {
            return false;
        }
    }
    // Zero is refused, so an XSCREENSAVER_WINDOW of "0" names no window and produces an error.
    if (value == 0) {
        return false;
    }
    id = value;
    return true;
}

SaverCommand ParseSaverArguments(const std::vector<std::string>& argv, const char* xscreensaverWindow)
{
    // The XScreenSaver options are whole words; they are looked for first, because the Windows
    // rule would read "-root" as an unknown letter (full screen) and "-window-id" likewise.
    for (size_t i = 1; i < argv.size(); ++i) {
        const std::string& arg = argv[i];
        if (arg == "-root" || arg == "--root") {
            SaverCommand command;
            command.mode = SaverMode::FullScreen;
            uint64_t id = 0;
            if (xscreensaverWindow && ParseWindowId(xscreensaverWindow, id)) {
                command.hosted = true;
                command.hostWindow = id;
            } else if (xscreensaverWindow && *xscreensaverWindow) {
                command.error = "XSCREENSAVER_WINDOW does not name a window: " + std::string(xscreensaverWindow);
            }
            // Without the variable there is no host: the saver covers the screen itself.
            return command;
        }
        if (arg == "-window-id" || arg == "--window-id") {
            SaverCommand command;
            command.mode = SaverMode::FullScreen;
            uint64_t id = 0;
            if (i + 1 < argv.size() && ParseWindowId(argv[i + 1], id)) {
                command.hosted = true;
                command.hostWindow = id;
            } else {
                command.error = arg + " needs a window id (decimal or 0x hexadecimal)";
            }
            return command;
        }
        if (arg == "-window" || arg == "--window") {
            SaverCommand command;
            command.mode = SaverMode::Test;
            return command;
        }
    }
    std::string rest;
    // A blank goes before each argument, so "/p" "1234" becomes " /p 1234" for the switch rule.
    for (size_t i = 1; i < argv.size(); ++i) {
        rest += ' ';
        rest += argv[i];
    }
    return ParseSaverSwitches(rest);
}
