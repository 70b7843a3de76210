#pragma once
// The export settings file: an INI file, normally in "SaverData", that says where an exported
// saver goes and which files of the settings folder go with it. Every key has a default, so a
// file without sections exports with all of them. Its names come from a file the user may have
// been given, so the reader refuses any that could reach outside the settings folder: the output
// folder and the saver's name must be single plain names, and every file it names must be a
// relative path that does not climb out with "..".

#include <array>
#include <string>
#include <string_view>

#include "platform/Parsed.h"

struct TExportSettings {
    static constexpr size_t kDigitCount = 15;
    static constexpr size_t kCornerCount = 4;
    // The "DIGITS" keys in order; each is exported as "Data/Digits/" + key + ".jpg".
    static const std::array<const char*, kDigitCount> kDigitKeys;
    // The "LOADER" corner keys and the names their pictures are exported under.
    static const std::array<const char*, kCornerCount> kCornerKeys;
    static const std::array<const char*, kCornerCount> kCornerNames;

    std::string outDirectory;   // a plain name inside the settings folder
    std::string saverFileName;  // a plain name inside the output folder
    // Files relative to the settings folder, "/" as separator.
    std::string settings;
    std::string icon;
    std::string dialogText;
    std::string screenSettings;
    std::string logo;
    std::string preview;
    std::array<std::string, kDigitCount> digits;
    std::string loader;
    std::array<std::string, kCornerCount> corners;
};

// Reads the text of an export settings file; a key that is missing takes its default.
Parsed<TExportSettings> ReadExportSettings(std::string_view text);

// True for a single plain file or folder name: not empty, not "." or "..", no separator.
bool IsPlainName(std::string_view name);
// `path` with "\" turned into "/" and doubled separators made single, when it is relative, has
// no "." or ".." part and names a file (no separator at its end); empty otherwise.
std::string SafeRelativePath(std::string_view path);
