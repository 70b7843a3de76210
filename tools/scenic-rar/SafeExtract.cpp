/*
 * Turns entry names taken from an archive into path parts and writes them below one root folder.
 * SplitEntryName refuses absolute, drive-letter and ".." names and drops empty and "." parts.
 * CExtractTarget::Open must succeed before anything else, because it sets root_, which stays open
 * until destruction. MakeFolder and WriteFile then walk the parts from a duplicate of root_,
 * creating each missing folder and opening it relative to the one before without following links,
 * so every step stays inside the previous folder. WriteFile writes a hidden temporary file beside
 * the final name and renames it into place.
 */
#include "SafeExtract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

// Example: "Data\\./Meshes//box.EMD" gives {"Data", "Meshes", "box.EMD"}, while "./" gives no
// parts and is refused; parts is cleared first, so after a refusal it may hold the parts read
// before the bad one.
bool SplitEntryName(const std::string& name, std::vector<std::string>& parts, std::string& reason)
{
    parts.clear();
    if (name.empty()) {
        reason = "the entry has an empty name";
        return false;
    }
    if (name[0] == '\\' || name[0] == '/') {
        reason = "absolute name";
        return false;
    }
    // Only a letter followed by ':' counts, so "c:notes" is refused here even though it is an
    // ordinary relative name on Unix.
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') {
        reason = "name with a drive letter";
        return false;
    }
    size_t start = 0;
    // With "<=", a name that ends in a separator yields one last empty part, which is skipped like
    // any empty part between doubled separators.
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) {
            end = name.size();
        }
        std::string part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            reason = "name leading out of the folder (\"..\")";
            return false;
        }
        parts.push_back(part);
    }
    if (parts.empty()) {
        reason = "the entry names no file";
        return false;
    }
    return true;
}

CExtractTarget::~CExtractTarget()
{
    if (root_ >= 0) {
        ::close(root_);
    }
}

// A failure of create_directories is ignored here, because the open below reports any folder that
// still cannot be reached; until Open succeeds root_ stays -1 and every later dup fails.
bool CExtractTarget::Open(const std::string& folder, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    root_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root_ < 0) {
        error = "cannot open the folder \"" + folder + "\": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Walks from a dup of root_, so root_ is never closed by the walk; count 0 returns that dup. The
// caller must close the returned descriptor.
int CExtractTarget::OpenFolder(const std::vector<std::string>& parts, size_t count, std::string& error)
{
    int fd = ::dup(root_);
    if (fd < 0) {
        error = std::string("cannot open the target folder: ") + std::strerror(errno);
    }
    for (size_t i = 0; i < count && fd >= 0; ++i) {
        // EEXIST is accepted so existing folders can be reused; an existing file or link of that
        // name is caught by the openat below instead.
        if (::mkdirat(fd, parts[i].c_str(), 0777) != 0 && errno != EEXIST) {
            error = "cannot create the folder \"" + parts[i] + "\": " + std::strerror(errno);
            ::close(fd);
            return -1;
        }
        // O_NOFOLLOW turns a symbolic link into ELOOP and O_DIRECTORY turns a plain file into
        // ENOTDIR, and both are reported as in the way.
        int next = ::openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // errno is saved before close, which may overwrite it.
        int openError = errno;
        ::close(fd);
        if (next < 0) {
            error = openError == ELOOP || openError == ENOTDIR
                        ? "\"" + parts[i] + "\" is in the way (a symbolic link or a file); refused"
                        : "cannot open the folder \"" + parts[i] + "\": " + std::strerror(openError);
            return -1;
        }
        fd = next;
    }
    return fd;
}

bool CExtractTarget::MakeFolder(const std::vector<std::string>& parts, std::string& error)
{
    int fd = OpenFolder(parts, parts.size(), error);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

bool CExtractTarget::WriteFile(const std::vector<std::string>& parts, ByteSpan bytes, unsigned mode,
                               std::time_t modified, std::string& error)
{
    const uint8_t* data = bytes.data();
    size_t size = bytes.size();
    // Every part but the last is a folder; SplitEntryName guarantees at least one part, so size()
    // - 1 does not wrap.
    int folder = OpenFolder(parts, parts.size() - 1, error);
    if (folder < 0) {
        return false;
    }
    const std::string& name = parts.back();
    // The temporary sits in the target folder so renameat stays within one folder; O_EXCL makes
    // creation fail rather than reuse a file already using that name.
    std::string temporary = "." + name + ".scenic-rar-" + std::to_string(::getpid());
    int fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    if (fd < 0) {
        error = "cannot create \"" + name + "\": " + std::strerror(errno);
        ::close(folder);
        return false;
    }
    bool ok = true;
    // Repeats short writes until every byte is out and retries a write interrupted by a signal
    // (EINTR).
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        data += written;
        size -= size_t(written);
    }
    if (ok && modified != 0) {
        // UTIME_OMIT leaves the access time as it is and sets only the modification time, in whole
        // seconds; a failing futimens is not treated as an error.
        struct timespec times[2] = {{0, UTIME_OMIT}, {modified, 0}};
        ::futimens(fd, times);
    }
    // A failing close counts as a failed write, and the rename runs only when both the writes and
    // the close succeeded.
    ok = ::close(fd) == 0 && ok;
    if (ok) {
        // rename replaces a symbolic link of that name instead of writing where it points.
        ok = ::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0;
    }
    if (!ok) {
        error = "cannot write \"" + name + "\": " + std::strerror(errno);
        ::unlinkat(folder, temporary.c_str(), 0);
    }
    ::close(folder);
    return ok;
}
