#pragma once
// A picture of the desktop as it is before the saver covers it, for scenes that show the
// screen they replace.

#include <cstdint>
#include <vector>

namespace platform {

// The X root window's pixels as 0x00RRGGBB, rows from the top. False when no X display can be
// opened (Wayland without XWayland, headless runs) or the grab fails; the caller then shows black.
bool GrabDesktop(int& width, int& height, std::vector<uint32_t>& xrgb);

}  // namespace platform
