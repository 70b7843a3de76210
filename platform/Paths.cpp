/*
 * Turns data-set paths into native ones and finds them on a case-sensitive disk. NativePath only
 * rewrites separators. ResolvePath first tries the exact name, then walks the components, scanning
 * each folder for a case-insensitive match. OpenFile, FileExists, DirectoryExists and ListFiles
 * all go through that lookup, and ListFiles filters names with WildcardMatch. No state is kept
 * between calls, so every lookup stats or scans the disk again.
 */
#include "platform/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entry of `folder` whose name equals `name` ignoring case; empty when none.
std::string FindEntryIgnoringCase(const std::string& folder, const std::string& name)
{
    // An empty folder stands for the current directory, just as Join leaves a name relative when
    // the folder is empty.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        return {};
    }
    std::string found;
    // Every name matching without regard to case replaces the one found before, so when several
    // spellings exist and none is exact, the last one in readdir order is returned.
    while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            if (found == name) {
                break;  // an exact match wins over other spellings
            }
        }
    }
    ::closedir(dir);
    return found;
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty()) {
        return name;
    }
    if (folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

// Resolves every component; `complete` is false when a component was not found, in which case
// the result holds the components resolved so far followed by the rest unchanged.
std::string ResolveComponents(const std::string& native, bool& complete)
{
    complete = true;
    // An absolute path keeps its leading "/" so the first component joins as "/Data", and pos then
    // starts at 1, past that slash.
    std::string resolved = !native.empty() && native[0] == '/' ? "/" : "";
    size_t pos = resolved.size();
    // The test is "<=" so the last component after the final slash is still handled; a trailing
    // slash only yields an empty component, which is skipped.
    while (pos <= native.size()) {
        size_t next = native.find('/', pos);
        if (next == std::string::npos) {
            next = native.size();
        }
        std::string component = native.substr(pos, next - pos);
        pos = next + 1;
        if (component.empty()) {
            continue;
        }
        std::string candidate = Join(resolved, component);
        // Once a component is missing, the rest are appended as written without scanning, since
        // their folder does not exist. "." and ".." are also kept as written. Example:
        // "data/shaders/ocean.fx" with "Data/Shaders/Ocean.fx" on disk resolves "data" to "Data",
        // then "shaders" to "Shaders" inside it, and so on.
        if (complete && !Exists(candidate) && component != "." && component != "..") {
            std::string match = FindEntryIgnoringCase(resolved, component);
            if (match.empty()) {
                complete = false;
            } else {
                candidate = Join(resolved, match);
            }
        }
        resolved = candidate;
    }
    return resolved;
}

char LowerAscii(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    int order = ::strcasecmp(a.c_str(), b.c_str());
    // Names equal apart from case are ordered by their bytes, so the order is fixed: "A.fx" comes
    // before "a.fx".
    return order != 0 ? order < 0 : a < b;
}

}  // namespace

std::string NativePath(const std::string& path)
{
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        char s = c == '\\' ? '/' : c;
        // Example: "Data\\\\Shaders//x" becomes "Data/Shaders/x".
        if (s == '/' && !out.empty() && out.back() == '/') {
            continue;
        }
        out.push_back(s);
    }
    return out;
}

std::string ResolvePath(const std::string& path)
{
    std::string native = NativePath(path);
    // An existing exact path needs no directory scans.
    if (native.empty() || Exists(native)) {
        return native;
    }
    bool complete = false;
    std::string resolved = ResolveComponents(native, complete);
    // A partly resolved path is dropped in favour of the path as given.
    return complete ? resolved : native;
}

FILE* OpenFile(const std::string& path, const char* mode)
{
    std::string native = NativePath(path);
    if (native.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    bool complete = false;
    // When writing, the partly resolved path is kept, so a new file lands in the folder that was
    // found case-insensitively.
    std::string resolved = Exists(native) ? native : ResolveComponents(native, complete);
    const bool reading = mode[0] == 'r';
    if (reading && !Exists(resolved)) {
        resolved = native;  // let fopen report the missing file
    }
    return std::fopen(resolved.c_str(), mode);
}

ReadResult ReadWholeFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    FILE* file = OpenFile(path, "rb");
    if (!file) {
        return ReadResult::CannotOpen;
    }
    char chunk[65536];
    size_t got;
    // Reads in 64 KiB chunks until fread gives 0; ferror then tells a read error apart from the
    // end of the file.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.append(chunk, got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        // A failed read leaves `bytes` empty rather than partly filled.
        bytes.clear();
        return ReadResult::CannotRead;
    }
    return ReadResult::Ok;
}

// A path that cannot be resolved comes back unchanged, and stat then fails on it, giving false.
bool FileExists(const std::string& path) { return IsRegularFile(ResolvePath(path)); }

bool DirectoryExists(const std::string& path)
{
    struct stat st;
    return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A greedy match that backtracks: on a mismatch it goes back to the last '*' and lets it take one
// more character. Example: "*.fx" against "a.b.fx": the star first takes "a", then the match fails
// at "b" and the star grows to "a.b", after which ".fx" matches.
bool WildcardMatch(const std::string& pattern, const std::string& name)
{
    size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match nothing, so "name*" matches "name".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> names;
    std::string resolved = ResolvePath(folder);
    DIR* dir = ::opendir(resolved.empty() ? "." : resolved.c_str());
    if (!dir) {
        return names;
    }
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        // Each entry is stat'ed in the resolved folder, which drops "." and ".." even though the
        // pattern "*" matches them.
        if (WildcardMatch(pattern, name) && IsRegularFile(Join(resolved, name))) {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

std::string WorkingDirectory()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

std::string MakeTempFile(const std::string& prefix)
{
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR is used only when it is set and not empty.
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    std::string pattern = Join(folder, prefix + "XXXXXX");
    // mkstemp replaces the X's in place, so it needs a writable, nul-terminated buffer rather than
    // the string's own storage.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        return {};
    }
    ::close(fd);
    return std::string(buffer.data());
}

}  // namespace platform
