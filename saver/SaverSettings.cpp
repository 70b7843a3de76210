/*
 * Loads and stores the saver's settings. ReadSettingsFiles resets both setting sets to compiled
 * defaults and lets the archive's settings file overwrite the defaults, the store key path and the
 * web address. It then fills the dialog texts from the text file and copies the defaults to
 * current. ReadRegistry overlays the user's stored values on current, and WriteRegistry writes
 * current back. The small readers decide which file or stored values may replace a field.
 */
#include "saver/SaverSettings.h"

#include <cstdio>
#include <cstdlib>

#include "media/archive/IniFile.h"
#include "media/archive/MediaFiles.h"
#include "saver/RegistryStore.h"

namespace {

// Indexed by DialogText value, so the order here must follow the enum's order key for key.
constexpr const char* kTextKeys[kDialogTextCount] = {
    "OptionsCaption",
    "VideoModeSelection",
    "Bits",
    "UseDesktop",
    "SoundControl",
    "MasterVolume",
    "EnableMusic",
    "EnableSFX",
    "Graphics",
    "Gamma",
    "FullscreenAA",
    "AASamples",
    "AANone",
    "MiscOptions",
    "ShowFPS",
    "ShowTime",
    "style12h",
    "style24h",
    "ExitMouseMove",
    "Products",
    "Visitsite",
    "Visit",
    "About",
    "RestoreDef",
    "Ok",
    "Cancel",
    "AboutCaption",
    "AboutCredits",
    "AboutButton",
};

// "%i" as sscanf reads it: leading blanks, a sign, then decimal, octal ("0..") or hex ("0x..")
// digits; the field keeps its value when nothing can be read. Out-of-range numbers saturate
// instead of being undefined.
void ReadInt(const CIniFile& ini, const char* key, const char* missing, int32_t& field)
{
    std::string text = ini.ReadString("settings", key, missing);
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    char* end = nullptr;
    // Base 0 gives the %i forms: "012" reads as 10, "0x1F" as 31, "  -5" as -5.
    long long value = std::strtoll(p, &end, 0);
    // A missing key reads the given default text, so it still sets the field; only unreadable text
    // keeps the old value.
    if (end == p) {
        return;
    }
    if (value > INT32_MAX) {
        value = INT32_MAX;
    } else if (value < INT32_MIN) {
        value = INT32_MIN;
    }
    field = static_cast<int32_t>(value);
}

void ReadBool(const CIniFile& ini, const char* key, bool& field)
{
    // Only the exact text "true" sets the flag; any other value, and a missing key, clears it.
    field = ini.ReadString("settings", key, "false") == "true";
}

void ReadFlag(const CRegistryStore& store, const char* name, bool& field)
{
    std::optional<uint32_t> value = store.ReadDword(name);
    // Values other than 2 and 1, and a missing value, keep the field, so a partial store overlays
    // only what it holds.
    if (value && *value == 2) {
        field = true;
    } else if (value && *value == 1) {
        field = false;
    }
}

void ReadNumber(const CRegistryStore& store, const char* name, int32_t& field)
{
    std::optional<uint32_t> value = store.ReadDword(name);
    if (value && *value != 0) {
        field = static_cast<int32_t>(*value);
    }
}

bool IsPrintable(std::string_view text, bool allowBlank)
{
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || (!allowBlank && u == ' ')) {
            return false;
        }
    }
    return true;
}

}  // namespace

const char* CompiledKeyPath(SaverVariant variant)
{
    return variant == SaverVariant::Orin ? "Software\\Quonda\\Test" : "Software\\Morvel\\Scenic";
}

const char* DialogTextKey(DialogText text)
{
    size_t index = static_cast<size_t>(text);
    // Out-of-range values, Count included, give an empty key instead of reading past the table.
    return index < kDialogTextCount ? kTextKeys[index] : "";
}

// The placeholder stays only until ApplyTextFile runs, which sets every slot.
CDialogTexts::CDialogTexts() { slots_.fill(kPlaceholderText); }

void CDialogTexts::Set(DialogText text, std::string_view value)
{
    size_t index = static_cast<size_t>(text);
    if (index < kDialogTextCount) {
        // A 300-character text keeps its first 255.
        slots_[index] = std::string(value.substr(0, kDialogTextSlot));
    }
}

SaverFileLoader ArchiveFileLoader()
{
    return [](const std::string& name) -> std::optional<std::string> {
        TArchiveHandle handle;
        // Each loader call loads the archive resource and extracts one entry; either step failing
        // gives nothing, which callers treat as a missing file.
        if (!LoadArchiveResource(handle)) {
            return std::nullopt;
        }
        TMemoryBlock block = ExtractToMemory(name, handle);
        if (!block.Valid()) {
            return std::nullopt;
        }
        // The bytes are taken by size, so embedded zero bytes survive.
        return std::string(reinterpret_cast<const char*>(block.Data()), block.Size());
    };
}

bool IsUsableKeyPath(std::string_view path)
{
    if (path.empty() || path.size() > 255 || !IsPrintable(path, true)) {
        return false;
    }
    // Leading, trailing or doubled backslashes would mean an empty path component.
    if (path.front() == '\\' || path.back() == '\\' || path.find("\\\\") != std::string_view::npos) {
        return false;
    }
    if (path.front() == ' ' || path.back() == ' ') {
        return false;
    }
    // Brackets would end the store's section name; '=' is refused along with them.
    return path.find_first_of("[]=") == std::string_view::npos;
}

CSaverConfig::CSaverConfig(SaverVariant variant)
    : variant_(variant), keyPath_(CompiledKeyPath(variant)), webAddress_(kPlaceholderText)
{
}

void CSaverConfig::ApplySettingsFile(std::string_view text)
{
    CIniFile ini;
    ini.Parse(text);
    ReadBool(ini, "ShowFPS", defaults.showFps);
    ReadBool(ini, "ExitOnMouseMove", defaults.exitOnMouseMove);
    ReadInt(ini, "MasterVolume", "100", defaults.masterVolume);
    ReadInt(ini, "MusicVolume", "100", defaults.musicVolume);
    ReadInt(ini, "SoundVolume", "100", defaults.soundVolume);
    ReadBool(ini, "Music", defaults.musicEnabled);
    ReadBool(ini, "SFX", defaults.effectsEnabled);
    ReadInt(ini, "Width", "800", defaults.width);
    ReadInt(ini, "Height", "600", defaults.height);
    ReadInt(ini, "BitCount", "32", defaults.bitCount);
    ReadInt(ini, "FSAA", "0", defaults.multisampleType);
    ReadBool(ini, "UseDktpSet", defaults.useDesktopSettings);
    ReadBool(ini, "DigClock_24H", defaults.clock24h);
    ReadInt(ini, "GammControl", "100", defaults.gamma);

    std::string keyPath = ini.ReadString("settings", "Reg_Path", kMakerWebSite);
    // The file names the section the settings go to; a name that would break the store's
    // format keeps the compiled one rather than writing somewhere unexpected.
    keyPath_ = IsUsableKeyPath(keyPath) ? keyPath : CompiledKeyPath(variant_);
    // The address is cut to 1023 characters whichever source it came from.
    webAddress_ = ini.ReadString("settings", "main_web_site_url", kMakerWebSite).substr(0, kSettingsTextMax);
}

void CSaverConfig::ApplyTextFile(std::string_view text)
{
    CIniFile ini;
    ini.Parse(text);
    for (size_t i = 0; i < kDialogTextCount; ++i) {
        DialogText id = static_cast<DialogText>(i);
        // A key the file lacks gets the word "text", not the placeholder.
        std::string value = ini.ReadString("DIALOG", kTextKeys[i], "text");
        // Only the credits turn '%' into line breaks, so "Code%Art" shows on two lines.
        if (id == DialogText::AboutCredits) {
            for (char& c : value) {
                if (c == '%') {
                    c = '\n';
                }
            }
        }
        texts_.Set(id, value);
    }
}

void CSaverConfig::ReadSettingsFiles(const SaverFileLoader& loader)
{
    // Both sets are reset first, so a repeated call starts from the compiled defaults, not from an
    // earlier file's values.
    defaults = SaverSettings{};
    current = defaults;
    if (std::optional<std::string> settings = loader(kSettingsFileName)) {
        ApplySettingsFile(*settings);
    }
    if (std::optional<std::string> texts = loader(kTextFileName)) {
        ApplyTextFile(*texts);
    }
    // A missing settings file leaves current equal to the compiled defaults.
    current = defaults;
}

bool CSaverConfig::ReadRegistry(CRegistryStore& store) { return ReadSettingsFromRegistry(store, keyPath_, current); }

bool CSaverConfig::WriteRegistry(CRegistryStore& store) const
{
    return WriteSettingsToRegistry(store, keyPath_, current);
}

bool ReadSettingsFromRegistry(CRegistryStore& store, const std::string& keyPath, SaverSettings& settings)
{
    if (!store.OpenKey(keyPath)) {
        return false;
    }
    ReadFlag(store, "ShowFPS", settings.showFps);
    ReadFlag(store, "DigClock_24H", settings.clock24h);
    // Only the low byte of the gamma value counts; a zero byte keeps the field, as a zero
    // number does everywhere else (a gamma of 0 would leave a black screen).
    if (std::optional<uint32_t> gamma = store.ReadDword("GmCntrl"); gamma && (*gamma & 0xFFu) != 0) {
        settings.gamma = static_cast<int32_t>(*gamma & 0xFFu);
    }
    ReadFlag(store, "ShowTime", settings.showTime);
    ReadFlag(store, "ExitOnMouseMove", settings.exitOnMouseMove);
    ReadNumber(store, "MusicVolume", settings.masterVolume);
    ReadFlag(store, "UseDesktopSettings", settings.useDesktopSettings);
    ReadFlag(store, "EnableMusic", settings.musicEnabled);
    ReadFlag(store, "EnableSFX", settings.effectsEnabled);
    ReadNumber(store, "Height", settings.height);
    ReadNumber(store, "Width", settings.width);
    ReadNumber(store, "BitCount", settings.bitCount);
    ReadNumber(store, "FSAA", settings.multisampleType);
    return true;
}

bool WriteSettingsToRegistry(CRegistryStore& store, const std::string& keyPath, const SaverSettings& settings)
{
    if (!store.OpenKey(keyPath)) {
        return false;
    }
    // Flags go out as 2 or 1, the only values ReadFlag accepts, so a write followed by a read
    // gives the same flags back.
    store.WriteDword("ShowFPS", EncodeFlag(settings.showFps));
    store.WriteDword("DigClock_24H", EncodeFlag(settings.clock24h));
    store.WriteDword("ShowTime", EncodeFlag(settings.showTime));
    store.WriteDword("ExitOnMouseMove", EncodeFlag(settings.exitOnMouseMove));
    store.WriteDword("UseDesktopSettings", EncodeFlag(settings.useDesktopSettings));
    store.WriteDword("EnableMusic", EncodeFlag(settings.musicEnabled));
    store.WriteDword("EnableSFX", EncodeFlag(settings.effectsEnabled));
    // Gamma is written whole, though reading keeps only its low byte.
    store.WriteDword("GmCntrl", static_cast<uint32_t>(settings.gamma));
    store.WriteDword("Height", static_cast<uint32_t>(settings.height));
    store.WriteDword("Width", static_cast<uint32_t>(settings.width));
    store.WriteDword("BitCount", static_cast<uint32_t>(settings.bitCount));
    store.WriteDword("FSAA", static_cast<uint32_t>(settings.multisampleType));
    store.WriteDword("MusicVolume", static_cast<uint32_t>(settings.masterVolume));
    // The result comes from Flush alone; the writes before it return nothing that is checked.
    return store.Flush();
}
