#pragma once
// What the saver was asked to do. The Windows screen-saver switches keep their meaning
// ("/s", "/c", "/p N", "/t", "/a", also after "-"), and the XScreenSaver conventions are added:
// "-root"/"--root" draw into the window named by XSCREENSAVER_WINDOW, "-window-id ID" /
// "--window-id ID" into the given window, "-window"/"--window" is the test window.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class SaverMode { Configure = 0, Preview = 1, FullScreen = 2, Test = 3, ChangePassword = 4 };

struct SaverCommand {
    SaverMode mode = SaverMode::Configure;
    // The window the Windows switches name ("/p 1234", "/c:1234"); 0 when none.
    uint64_t parentWindow = 0;
    // Hosted by a screen locker: the scene plays in hostWindow, input and focus never end it,
    // SIGTERM does, and no single-instance check is made.
    bool hosted = false;
    uint64_t hostWindow = 0;
    // Set when the arguments cannot be used (a hosting option without a usable window).
    std::string error;

    bool operator==(const SaverCommand&) const = default;
};

// The Windows rule on everything after the program path: the first "/" or "-" and the letter
// after it. Empty text means Configure.
SaverCommand ParseSaverSwitches(std::string_view arguments);

// The whole Windows command line, program path (quoted or not) first.
SaverCommand ParseWindowsCommandLine(std::string_view commandLine);

// A Linux argument vector (program name first). `xscreensaverWindow` is the value of
// XSCREENSAVER_WINDOW, or null when it is not set.
SaverCommand ParseSaverArguments(const std::vector<std::string>& argv, const char* xscreensaverWindow);

// An X window id as XScreenSaver writes it: decimal or "0x" hexadecimal, non-zero, 32 bits.
bool ParseWindowId(std::string_view text, uint64_t& id);
