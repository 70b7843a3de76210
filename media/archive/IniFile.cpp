/*
 * Parses INI text into an ordered list of (section, key, value) entries and answers lookups from
 * that list. Load reads a file and hands the text to Parse, and both clear the list first. Find
 * scans entries in file order, so a repeated key yields its earliest value. ReadString falls back
 * to a given text, cut to the same length as stored values.
 */
#include "media/archive/IniFile.h"

#include <strings.h>
#include <algorithm>
#include <cstdio>

#include "platform/Paths.h"

namespace {

std::string_view Trim(std::string_view text)
{
    const char* blanks = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(blanks);
    // A text made only of blanks yields an empty view, so no npos arithmetic follows.
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because strncasecmp looks at only the first size() characters,
    // so "Data" would otherwise match "DataX".
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool CIniFile::Load(const std::string& path)
{
    entries_.clear();
    std::string text;
    if (platform::ReadWholeFile(path, text) != platform::ReadResult::Ok) {
        return false;
    }
    Parse(text);
    return true;
}

void CIniFile::Parse(std::string_view text)
{
    entries_.clear();
    // A byte-order mark from an editor would otherwise become part of the first section name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    std::string section;
    bool inSection = false;
    while (!text.empty()) {
        size_t end = text.find('\n');
        // Trimming removes a trailing '\r', which is why CR LF lines end up the same as LF lines.
        std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            // Any text after the first ']' is ignored. A line that opens with '[' but has no ']'
            // is skipped and leaves the current section unchanged.
            size_t close = line.find(']');
            if (close != std::string_view::npos) {
                section = std::string(Trim(line.substr(1, close - 1)));
                inSection = true;
            }
            continue;
        }
        size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos) {
            continue;  // keys before any section, and lines without a value, are never found
        }
        std::string_view value = Trim(line.substr(equals + 1));
        // For example, "abc" in double quotes becomes abc. A lone quote, or a value opened with
        // one kind of quote and closed with the other, stays as it is.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
            value = value.substr(1, value.size() - 2);
        }
        // Duplicates are all stored, and Find's first-match scan is what makes the earliest one
        // win. The cut to kMaxValue happens after the quotes are removed.
        entries_.push_back({section, std::string(Trim(line.substr(0, equals))),
                            std::string(value.substr(0, std::min(value.size(), kMaxValue)))});
    }
}

bool CIniFile::Find(std::string_view section, std::string_view key, std::string& value) const
{
    for (const Entry& entry : entries_) {
        if (SameIgnoringCase(entry.section, section) && SameIgnoringCase(entry.key, key)) {
            value = entry.value;
            return true;
        }
    }
    return false;
}

std::string CIniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    std::string value;
    if (Find(section, key, value)) {
        return value;
    }
    // The fallback is cut to kMaxValue too, so callers never see more than 1023 characters from
    // either source.
    return std::string(fallback.substr(0, std::min(fallback.size(), kMaxValue)));
}
