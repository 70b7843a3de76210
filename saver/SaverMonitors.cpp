/*
 * Builds the saver's monitor table from the platform's display list. MonitorsFromDisplays turns
 * each display into a desktop rectangle and drops mirrors. EnumerateMonitors accepts any
 * IDisplayList. When that list is empty and a fallback is asked for, it supplies one primary
 * entry, then cuts the table and its descriptions to fixed limits.
 */
#include "saver/SaverMonitors.h"

#include <algorithm>

#include "platform/Displays.h"

namespace {

MonitorRect RectOf(const platform::DisplayInfo& display)
{
    // Right and bottom are exclusive: a 1920-wide display at x 0 ends at 1920, so Width() gives
    // back 1920.
    return {display.x, display.y, display.x + display.width, display.y + display.height};
}

}  // namespace

std::vector<MonitorInfo> CSystemDisplayList::Displays() { return MonitorsFromDisplays(platform::ListDisplays()); }

std::vector<MonitorInfo> MonitorsFromDisplays(const std::vector<platform::DisplayInfo>& displays)
{
    std::vector<MonitorInfo> monitors;
    for (const platform::DisplayInfo& display : displays) {
        const MonitorRect rect = RectOf(display);
        // Only entries already kept are compared, so of identical rectangles the first in the
        // system's order stays.
        const bool mirror = std::any_of(monitors.begin(), monitors.end(),
                                        [&](const MonitorInfo& earlier) { return earlier.rect == rect; });
        if (mirror) {
            continue;
        }
        MonitorInfo monitor;
        monitor.adapterDescription = display.adapterName;
        monitor.monitorDescription = display.name;
        monitor.attached = display.width > 0 && display.height > 0;
        monitor.rect = rect;
        monitors.push_back(monitor);
    }
    return monitors;
}

std::vector<MonitorInfo> EnumerateMonitors(IDisplayList& list, bool singleDisplayFallback, int desktopWidth,
                                           int desktopHeight)
{
    std::vector<MonitorInfo> monitors = list.Displays();
    if (monitors.empty() && singleDisplayFallback) {
        MonitorInfo primary;
        primary.adapterDescription = "DISPLAY";
        primary.monitorDescription = "DISPLAY";
        primary.rect = {0, 0, desktopWidth, desktopHeight};
        primary.attached = desktopWidth > 0 && desktopHeight > 0;
        monitors.push_back(primary);
    }
    if (monitors.size() > kMaxMonitors) {
        monitors.resize(kMaxMonitors);
    }
    for (MonitorInfo& monitor : monitors) {
        monitor.adapterDescription.resize(std::min(monitor.adapterDescription.size(), kMonitorDescriptionMax));
        monitor.monitorDescription.resize(std::min(monitor.monitorDescription.size(), kMonitorDescriptionMax));
        // Windows are cleared here; an entry holds no window until the run makes one.
        monitor.window = nullptr;
    }
    return monitors;
}
