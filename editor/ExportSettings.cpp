/*
 * Parses the export INI text into TExportSettings. The output folder and saver names must be plain
 * names, and every other file key is reduced by SafeRelativePath to a normalised relative path.
 * FileKeys reads every key even after a failure and remembers only the first failure's message.
 * That message becomes the refusal once all keys have been read.
 */
#include "editor/ExportSettings.h"

#include "media/archive/IniFile.h"

// The index in this array is the index into digits, so the order of the keys fixes which file each
// digit slot gets.
const std::array<const char*, TExportSettings::kDigitCount> TExportSettings::kDigitKeys = {
    "digit_0", "digit_1", "digit_2", "digit_3", "digit_4", "digit_5",   "digit_6",   "digit_7",
    "digit_8", "digit_9", "digit_A", "digit_M", "digit_P", "digit_dot", "digit_ddot"};
const std::array<const char*, TExportSettings::kCornerCount> TExportSettings::kCornerKeys = {"Corner_ld", "Corner_lu",
                                                                                             "Corner_rd", "Corner_ru"};
const std::array<const char*, TExportSettings::kCornerCount> TExportSettings::kCornerNames = {
    "loader_ld.tga", "loader_lu.tga", "loader_rd.tga", "loader_ru.tga"};

namespace {

// These defaults are in the same order as kCornerKeys, since both are indexed together.
constexpr std::string_view kCornerDefaults[] = {"Notification/4loader_ld.tga", "Notification/4loader_lu.tga",
                                                "Notification/4loader_rd.tga", "Notification/4loader_ru.tga"};

// Reads a file key and checks it stays inside the settings folder.
class FileKeys {
public:
    explicit FileKeys(const CIniFile& ini) : ini_(ini) {}

    bool Read(std::string_view section, std::string_view key, std::string_view fallback, std::string& out)
    {
        const std::string value = ini_.ReadString(section, key, fallback);
        out = SafeRelativePath(value);
        // Only the first refusal is kept; later bad keys still leave their output empty.
        if (out.empty() && refusal_.empty()) {
            refusal_ = std::string(section) + " " + std::string(key) + " \"" + value +
                       "\" is not a relative path inside the settings folder";
        }
        return !out.empty();
    }

    const std::string& Refusal() const { return refusal_; }

private:
    const CIniFile& ini_;
    std::string refusal_;
};

}  // namespace

bool IsPlainName(std::string_view name)
{
    // Rejecting "." and ".." keeps any part from naming the current or the parent folder.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

std::string SafeRelativePath(std::string_view path)
{
    // Absolute paths and anything with a colon (a drive letter or stream) are refused outright.
    if (path.empty() || path.front() == '/' || path.front() == '\\' || path.find(':') != std::string_view::npos) {
        return {};
    }
    // Doubled separators ("Data//Shaders//") count as one, as everywhere in the data set.
    std::string out;
    size_t start = 0;
    // The loop runs through start == size, so the part after the last separator is read.
    // "Data//Shaders\\a.fx" becomes "Data/Shaders/a.fx", while "Data/" ends on an empty part and
    // is refused.
    while (start <= path.size()) {
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty()) {
            if (!IsPlainName(part)) {
                return {};
            }
            out += (out.empty() ? "" : "/") + std::string(part);
        } else if (end == path.size()) {
            return {};  // a folder, not a file
        }
        start = end + 1;
    }
    return out;
}

Parsed<TExportSettings> ReadExportSettings(std::string_view text)
{
    CIniFile ini;
    ini.Parse(text);
    TExportSettings s;
    // The two plain names are checked at once and end the parse there, before any file key is
    // read.
    s.outDirectory = ini.ReadString("EXPORT", "OutDirectory", "OUT");
    if (!IsPlainName(s.outDirectory)) {
        return Refuse("EXPORT OutDirectory \"" + s.outDirectory + "\" is not a plain folder name");
    }
    s.saverFileName = ini.ReadString("EXPORT", "SaverFileName", "Saver.scr");
    if (!IsPlainName(s.saverFileName)) {
        return Refuse("EXPORT SaverFileName \"" + s.saverFileName + "\" is not a plain file name");
    }
    // The results of Read are ignored here; failures are collected in keys and reported together
    // below.
    FileKeys keys(ini);
    keys.Read("EXPORT", "Settings", "cfg/settings.txt", s.settings);
    keys.Read("EXPORT", "Icon", "Bitmap\\icon.ico", s.icon);
    keys.Read("DIALOG", "Dialog_text", "cfg/Text.txt", s.dialogText);
    keys.Read("DIALOG", "screen_settings", "Data/Bitmap/screen_settings.bmp", s.screenSettings);
    keys.Read("DIALOG", "Logo", "Data/Bitmap/Logo.bmp", s.logo);
    keys.Read("DIALOG", "Preview", "Data/Bitmap/Preview.bmp", s.preview);
    for (size_t i = 0; i < TExportSettings::kDigitCount; ++i) {
        const std::string key = TExportSettings::kDigitKeys[i];
        // The default is built from the key, for example "Digits/digit_A.jpg".
        keys.Read("DIGITS", key, "Digits/" + key + ".jpg", s.digits[i]);
    }
    keys.Read("LOADER", "Loader", "Notification/Loader.jpg", s.loader);
    for (size_t i = 0; i < TExportSettings::kCornerCount; ++i) {
        keys.Read("LOADER", TExportSettings::kCornerKeys[i], kCornerDefaults[i], s.corners[i]);
    }
    // Any bad key refuses the whole settings, reporting only the first one found.
    if (!keys.Refusal().empty()) {
        return Refuse(keys.Refusal());
    }
    return s;
}
