#pragma once
// scenic-render --saver: a packed saver played as the saver plays it (its archive, its settings,
// its loading screen, scene and overlays), off-screen on a controlled clock of fixed steps, one
// PNG picture written every so many seconds.

#include <optional>
#include <string>

#include "PictureSeries.h"

struct SaverModeOptions {
    std::string program;  // a program carrying a data archive, or such an archive itself
    PlayOptions play;
    // The local time the clock shows when play starts, in seconds after midnight; the system's
    // clock when unset.
    std::optional<int> startTime;
};

// "HH:MM:SS" (hours 0 to 23) as seconds after midnight; false for anything else.
bool ParseClockTime(const std::string& text, int& secondsOfDay);

// Exit status: 0 all pictures written, 1 failed (with a message on standard error).
int RunSaverMode(const SaverModeOptions& options);
