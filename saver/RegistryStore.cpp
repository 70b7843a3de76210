/*
 * Keeps an INI file in memory as ordered sections of name and value text, parsed from the file and
 * serialized back to it. OpenKey must come first: it loads the file, selects the section named by
 * the key path and writes that section to disk when it is missing. ReadDword and WriteDword then
 * work only on that section. WriteDword changes nothing on disk; the file is rewritten only by
 * Flush, or by OpenKey when it adds the section. Section and value lookups ignore ASCII case.
 */
#include "saver/RegistryStore.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace {

// Only A..Z are folded; bytes above 127 must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<unsigned char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<unsigned char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// Strips the '\r' of CRLF line ends too. '\n' never reaches here, because Parse splits lines on
// it.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Names that can be written back unchanged: no line breaks, no "=" and no brackets.
bool IsWritableName(std::string_view name)
{
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '=' || c == '[' || c == ']' || c == 0x7F) {
            return false;
        }
    }
    // A name with outer whitespace is rejected, because Parse trims names and could not read it
    // back unchanged.
    return Trim(name).size() == name.size();
}

}  // namespace

CRegistryStore::CRegistryStore(std::string path) : path_(std::move(path)) {}

std::string CRegistryStore::DefaultPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // The XDG rules ignore relative values.
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        // When HOME is unset or relative, /tmp/.config is used instead.
        base = std::string(home && home[0] == '/' ? home : "/tmp") + "/.config";
    }
    return base + "/morvel-scenic/registry.ini";
}

CRegistryStore::Section* CRegistryStore::FindSection(std::string_view name)
{
    // Linear search; the first match in file order wins.
    for (Section& section : sections_) {
        if (EqualNoCase(section.name, name)) {
            return &section;
        }
    }
    return nullptr;
}

const CRegistryStore::Section* CRegistryStore::FindSection(std::string_view name) const
{
    // Shares the lookup with the non-const overload; nothing is modified through the pointer.
    return const_cast<CRegistryStore*>(this)->FindSection(name);
}

void CRegistryStore::Parse(std::string_view text)
{
    // Parsing replaces every section held before.
    sections_.clear();
    Section* section = nullptr;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // A last line without '\n' consumes the rest of the text.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            size_t close = line.find(']');
            // An unclosed or unwritable header clears the current section, so its value lines are
            // dropped until the next valid header.
            section = nullptr;
            if (close == std::string_view::npos) {
                continue;
            }
            std::string_view name = Trim(line.substr(1, close - 1));
            if (!IsWritableName(name)) {
                continue;
            }
            // A repeated header, in any case, merges into the earlier section.
            section = FindSection(name);
            if (!section) {
                sections_.push_back({std::string(name), {}});
                section = &sections_.back();
            }
            continue;
        }
        size_t equals = line.find('=');
        // Value lines before any section, or without '=', are dropped.
        if (!section || equals == std::string_view::npos) {
            continue;
        }
        std::string_view name = Trim(line.substr(0, equals));
        // Only the first '=' splits: "a=b=c" gives name "a", value "b=c".
        std::string_view value = Trim(line.substr(equals + 1));
        if (!IsWritableName(name)) {
            continue;
        }
        bool known = false;
        for (const Value& existing : section->values) {
            known = known || EqualNoCase(existing.name, name);
        }
        // The first occurrence wins, as with the INI files of the data set.
        if (!known) {
            section->values.push_back({std::string(name), std::string(value)});
        }
    }
}

std::string CRegistryStore::Serialize() const
{
    std::string out;
    for (const Section& section : sections_) {
        // Sections are separated by a blank line; Parse skips it, so the text parses back to the
        // same sections.
        if (!out.empty()) {
            out += '\n';
        }
        out += '[' + section.name + "]\n";
        for (const Value& value : section.values) {
            out += value.name + '=' + value.text + '\n';
        }
    }
    return out;
}

bool CRegistryStore::OpenKey(const std::string& keyPath)
{
    // Cleared first, so any failure below leaves the store closed and empty.
    open_ = false;
    sections_.clear();
    if (!IsWritableName(keyPath)) {
        return false;
    }
    std::error_code error;
    // A missing file is not an error: the store starts empty and the write below creates the file.
    bool exists = std::filesystem::exists(path_, error);
    if (exists) {
        std::string text;
        if (platform::ReadWholeFile(path_, text) != platform::ReadResult::Ok) {
            return false;
        }
        Parse(text);
    }
    keyPath_ = keyPath;
    if (!FindSection(keyPath)) {
        sections_.push_back({keyPath, {}});
        // A directory error is not checked here; the atomic write then fails and OpenKey returns
        // false.
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
        if (!platform::WriteFileAtomically(path_, Serialize())) {
            sections_.clear();
            return false;
        }
    }
    open_ = true;
    return true;
}

std::optional<uint32_t> CRegistryStore::ReadDword(std::string_view name) const
{
    const Section* section = open_ ? FindSection(keyPath_) : nullptr;
    if (!section) {
        return std::nullopt;
    }
    for (const Value& value : section->values) {
        if (EqualNoCase(value.name, name)) {
            uint32_t number = 0;
            const char* first = value.text.data();
            const char* last = first + value.text.size();
            // from_chars rejects signs, stray text and overflow: "42" gives 42, while "-1" and
            // "4294967296" give nothing. Only the first value matching the name is read.
            auto [end, error] = std::from_chars(first, last, number, 10);
            if (error != std::errc() || end != last || value.text.empty()) {
                return std::nullopt;
            }
            return number;
        }
    }
    return std::nullopt;
}

void CRegistryStore::WriteDword(std::string_view name, uint32_t value)
{
    Section* section = open_ ? FindSection(keyPath_) : nullptr;
    if (!section || !IsWritableName(name)) {
        return;
    }
    for (Value& existing : section->values) {
        if (EqualNoCase(existing.name, name)) {
            // The existing spelling of the name is kept; only the text changes.
            existing.text = std::to_string(value);
            return;
        }
    }
    section->values.push_back({std::string(name), std::to_string(value)});
}

bool CRegistryStore::Flush()
{
    if (!open_) {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
    // The whole file is rewritten, including sections other than the open key.
    return platform::WriteFileAtomically(path_, Serialize());
}
