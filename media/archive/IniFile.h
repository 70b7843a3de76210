#pragma once
// INI files read the way Windows' profile functions read them, since the data set and the export
// settings were written for those: section and key names ignore case, the first occurrence wins,
// blanks around names and values go, one pair of matching quotes around a value goes, lines
// starting with ";" are comments, CR LF and LF both end a line, and values are cut to 1023
// characters.

#include <string>
#include <string_view>
#include <vector>

class CIniFile {
public:
    static constexpr size_t kMaxValue = 1023;

    // False when the file cannot be read (the object is then empty).
    bool Load(const std::string& path);
    void Parse(std::string_view text);

    // True and the value when `key` exists in `section`.
    bool Find(std::string_view section, std::string_view key, std::string& value) const;
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;

private:
    struct Entry {
        std::string section;
        std::string key;
        std::string value;
    };
    std::vector<Entry> entries_;
};
