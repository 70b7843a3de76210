// Any bytes as an export settings file: whatever is accepted names nothing outside the settings
// folder.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/ExportSettings.h"

namespace {

// Aborts unless SafeRelativePath hands the path back unchanged, so an accepted path must already
// be in the form SafeRelativePath returns; any path it would rewrite counts as a failure.
void CheckInside(const std::string& path)
{
    if (SafeRelativePath(path) != path) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input bytes are viewed as text without a copy; a refused file ends the run with no
    // checks, so only accepted settings are inspected.
    const Parsed<TExportSettings> settings =
        ReadExportSettings(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!settings) {
        return 0;
    }
    // The output folder and the saver's file name must be bare names, while every other field
    // below only has to stay inside the settings folder.
    if (!IsPlainName(settings->outDirectory) || !IsPlainName(settings->saverFileName)) {
        std::abort();
    }
    for (const std::string* path :
         {&settings->settings, &settings->icon, &settings->dialogText, &settings->screenSettings, &settings->logo,
          &settings->preview, &settings->loader}) {
        CheckInside(*path);
    }
    // Digit and corner pictures are lists of any length, including empty, so each element is
    // checked on its own.
    for (const std::string& path : settings->digits) {
        CheckInside(path);
    }
    for (const std::string& path : settings->corners) {
        CheckInside(path);
    }
    return 0;
}
