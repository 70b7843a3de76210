#pragma once
// The monitors the saver covers: one entry per display of the desktop, in the system's order,
// at most kMaxMonitors. The full-screen run puts one window on each attached monitor. Where
// the displays come from is an interface, so the window rules are tested with any layout.

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Window;
struct DisplayInfo;
}  // namespace platform

inline constexpr size_t kMaxMonitors = 9;
// Descriptions keep at most this many characters (a 128-character slot with its terminator).
inline constexpr size_t kMonitorDescriptionMax = 127;

struct MonitorRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const MonitorRect&) const = default;
};

struct MonitorInfo {
    std::string adapterDescription;
    std::string monitorDescription;
    // Part of the desktop; a display that is not gets no window.
    bool attached = false;
    MonitorRect rect;
    platform::Window* window = nullptr;  // the window made on it, once made
};

class IDisplayList {
public:
    virtual ~IDisplayList() = default;
    virtual std::vector<MonitorInfo> Displays() = 0;
};

// The desktop's displays through the platform layer.
class CSystemDisplayList : public IDisplayList {
public:
    std::vector<MonitorInfo> Displays() override;
};

// Displays as monitors. A display showing exactly what an earlier one shows (the same desktop
// rectangle) is a mirror and gets no entry, as a mirroring driver got none.
std::vector<MonitorInfo> MonitorsFromDisplays(const std::vector<platform::DisplayInfo>& displays);

// The monitor table of a run: the list's entries, cut to kMaxMonitors with descriptions cut to
// their slots. When the list is empty and `singleDisplayFallback` is set, one entry "DISPLAY"
// stands for the primary display of `desktopWidth` x `desktopHeight` at (0, 0); it is attached
// when that size is not empty.
std::vector<MonitorInfo> EnumerateMonitors(IDisplayList& list, bool singleDisplayFallback, int desktopWidth,
                                           int desktopHeight);
