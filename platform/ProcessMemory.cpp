/*
 * Reads one field of /proc/self/status on each call and returns its kB count, or 0 when the file
 * or field is missing.
 */
#include "platform/ProcessMemory.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace platform {
namespace {

long StatusFieldKib(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            // strtol skips the spaces after the colon: "VmRSS:   1234 kB" gives 1234.
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return 0;
}

}  // namespace

long ResidentKib() { return StatusFieldKib("VmRSS"); }

long PeakResidentKib() { return StatusFieldKib("VmHWM"); }

}  // namespace platform
