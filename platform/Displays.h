#pragma once
// The displays of the desktop as the video system sees them, in its order: names and the
// rectangle each covers in desktop pixels. The screen saver puts one window on each.

#include <string>
#include <vector>

namespace platform {

struct DisplayInfo {
    std::string adapterName;  // the video driver that runs the display ("x11", "offscreen")
    std::string name;         // the monitor's own name, when the system knows one
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Every display; empty when the video system cannot start or reports none.
std::vector<DisplayInfo> ListDisplays();

}  // namespace platform
