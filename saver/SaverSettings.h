#pragma once
// The screen saver's settings in their three layers: defaults compiled in, defaults shipped in
// "Data\cfg\settings.txt" of the archive, and the user's choices in the registry store. The
// dialog texts of "Data\cfg\text.txt" travel with them, since the dialog and the single-instance
// check both need them.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class CRegistryStore;

struct SaverSettings {
    bool showFps = false;
    bool exitOnMouseMove = true;
    bool showTime = true;
    int32_t masterVolume = 100;
    int32_t musicVolume = 100;
    int32_t soundVolume = 100;
    bool musicEnabled = true;
    bool effectsEnabled = true;
    int32_t width = 800;
    int32_t height = 600;
    int32_t bitCount = 32;
    int32_t multisampleType = 0;
    bool useDesktopSettings = true;
    bool clock24h = false;
    int32_t gamma = 100;

    bool operator==(const SaverSettings&) const = default;
};

// Which shell the settings belong to; only the compiled registry key path differs.
enum class SaverVariant { Scenic, Orin };

// The key path used until the configuration file names another.
const char* CompiledKeyPath(SaverVariant variant);

// Text used for "Reg_Path" / "main_web_site_url" when the configuration file lacks them, and the
// word every dialog text slot holds until the text file replaces it.
inline constexpr const char* kMakerWebSite = "https://morvel-scenic.example.org/";
inline constexpr const char* kPlaceholderText = "Morvel";

// The dialog texts, one slot per key of the text file's "DIALOG" section.
enum class DialogText {
    OptionsCaption,
    VideoModeSelection,
    Bits,
    UseDesktop,
    SoundControl,
    MasterVolume,
    EnableMusic,
    EnableSFX,
    Graphics,
    Gamma,
    FullscreenAA,
    AASamples,
    AANone,
    MiscOptions,
    ShowFPS,
    ShowTime,
    Style12h,
    Style24h,
    ExitMouseMove,
    Products,
    Visitsite,
    Visit,
    About,
    RestoreDef,
    Ok,
    Cancel,
    AboutCaption,
    AboutCredits,
    AboutButton,
    Count
};
inline constexpr size_t kDialogTextCount = static_cast<size_t>(DialogText::Count);
// Each text keeps at most this many characters (a 256-character slot with its terminator).
inline constexpr size_t kDialogTextSlot = 255;
// Configuration file texts keep at most this many characters.
inline constexpr size_t kSettingsTextMax = 1023;

// The key of a text in the text file.
const char* DialogTextKey(DialogText text);

class CDialogTexts {
public:
    CDialogTexts();
    const std::string& Get(DialogText text) const { return slots_[static_cast<size_t>(text)]; }
    void Set(DialogText text, std::string_view value);

private:
    std::array<std::string, kDialogTextCount> slots_;
};

// Returns the bytes of an archive file ("Data\cfg\settings.txt"), or nothing when it is missing.
using SaverFileLoader = std::function<std::optional<std::string>(const std::string& name)>;
// Reads from the program's embedded archive.
SaverFileLoader ArchiveFileLoader();

inline constexpr const char* kSettingsFileName = "Data\\cfg\\settings.txt";
inline constexpr const char* kTextFileName = "Data\\cfg\\text.txt";

// Everything both shells keep of their settings.
class CSaverConfig {
public:
    explicit CSaverConfig(SaverVariant variant = SaverVariant::Scenic);

    // Both files through `loader`; the current settings become the defaults afterwards.
    void ReadSettingsFiles(const SaverFileLoader& loader);
    // The parts of ReadSettingsFiles, for text already in memory.
    void ApplySettingsFile(std::string_view text);
    void ApplyTextFile(std::string_view text);

    // Current settings from / to the registry store under KeyPath(). False when the key could
    // not be opened; nothing changes then.
    bool ReadRegistry(CRegistryStore& store);
    bool WriteRegistry(CRegistryStore& store) const;
    void RestoreDefaults() { current = defaults; }

    SaverVariant Variant() const { return variant_; }
    const std::string& KeyPath() const { return keyPath_; }
    const std::string& WebAddress() const { return webAddress_; }
    const CDialogTexts& Texts() const { return texts_; }

    SaverSettings defaults;
    SaverSettings current;

private:
    SaverVariant variant_;
    std::string keyPath_;
    std::string webAddress_;
    CDialogTexts texts_;
};

// The registry encoding of the flags: 2 for true, 1 for false.
inline constexpr uint32_t EncodeFlag(bool value) { return value ? 2u : 1u; }

// Reads the registry values into `settings` with the store's rules (flags only from 2 or 1,
// numbers only when non-zero, gamma from the low byte). False when the key cannot be opened.
bool ReadSettingsFromRegistry(CRegistryStore& store, const std::string& keyPath, SaverSettings& settings);
bool WriteSettingsToRegistry(CRegistryStore& store, const std::string& keyPath, const SaverSettings& settings);

// A key path from outside is used only when it is a plain registry path: printable characters,
// no brackets (they would end the store's section name), no empty components. Anything else
// falls back to the compiled path.
bool IsUsableKeyPath(std::string_view path);
