#pragma once
// The saver's registry on Linux: one INI file, $XDG_CONFIG_HOME/morvel-scenic/registry.ini
// (~/.config when the variable is unset or not absolute), one section per key path
// ("[Software\Morvel\Scenic]"), values as decimal 32-bit numbers. Key and value names ignore
// case as the registry's do. Every change is written as a whole new file and renamed over the
// old one, so a crash never leaves half a store, and sections of other programs survive.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CRegistryStore {
public:
    // The store at `path`; the default is the XDG location.
    explicit CRegistryStore(std::string path = DefaultPath());

    static std::string DefaultPath();
    const std::string& Path() const { return path_; }

    // Loads the file and makes sure the section exists, creating folder, file and section when
    // they are missing. False when that fails; the store is then not open.
    bool OpenKey(const std::string& keyPath);
    bool IsOpen() const { return open_; }

    // A value of the open key; nothing when it is missing or not a 32-bit decimal number.
    std::optional<uint32_t> ReadDword(std::string_view name) const;
    // Changes the open key in memory; Flush writes the file.
    void WriteDword(std::string_view name, uint32_t value);
    bool Flush();

    // The store as file text, and parsing of it (the fuzz target and tests use both).
    std::string Serialize() const;
    void Parse(std::string_view text);

private:
    struct Value {
        std::string name;
        std::string text;
    };
    struct Section {
        std::string name;
        std::vector<Value> values;
    };
    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;

    std::string path_;
    std::string keyPath_;
    std::vector<Section> sections_;
    bool open_ = false;
};
