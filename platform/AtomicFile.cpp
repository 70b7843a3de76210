/*
 * The constructor creates a uniquely named temporary beside the target, Write appends, and Commit
 * syncs and renames it. The first failure is kept and makes every later call return false; the
 * destructor removes whatever was not committed.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Paths.h"

namespace platform {

AtomicFileWriter::AtomicFileWriter(const std::string& path, TargetLookup lookup)
    : path_(path), target_(lookup == TargetLookup::Exact ? path : ResolvePath(path))
{
    // Beside the target so the rename stays within one file system; mkstemp rewrites the X's in
    // place, hence the writable NUL-terminated copy.
    std::string pattern = target_ + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) {
        Fail("cannot create \"" + pattern + "\"");
        return;
    }
    temporary_ = name.data();
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
}

bool AtomicFileWriter::Fail(const std::string& what)
{
    if (error_.empty()) {
        error_ = what + ": " + std::strerror(errno);
    }
    return false;
}

bool AtomicFileWriter::Write(const void* data, size_t size)
{
    if (!Ok()) {
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = ::write(fd_, bytes, size);
        // Interrupted writes retry and short ones continue where they stopped; a zero-byte write
        // counts as failure rather than looping.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return Fail("cannot write \"" + path_ + "\"");
        }
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

bool AtomicFileWriter::Commit(std::optional<unsigned> mode)
{
    if (!Ok()) {
        return false;
    }
    // Reading the umask means setting it, so the old value goes straight back.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t permissions = mode ? mode_t(*mode) & ~mask : 0666 & ~mask;
    struct stat existing {};
    if (!mode && ::stat(target_.c_str(), &existing) == 0) {
        permissions = existing.st_mode & 07777;
    }
    // The data reaches the disk before the name switches over.
    if (::fchmod(fd_, permissions) != 0 || ::fsync(fd_) != 0) {
        return Fail("cannot write \"" + path_ + "\"");
    }
    const int closed = ::close(fd_);
    // Closed or not, the descriptor is spent, so the destructor must not close it again.
    fd_ = -1;
    if (closed != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        return Fail("cannot write \"" + path_ + "\"");
    }
    // Nothing left to remove: the temporary's name now belongs to the target.
    temporary_.clear();
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents, TargetLookup lookup)
{
    AtomicFileWriter writer(path, lookup);
    return writer.Write(contents.data(), contents.size()) && writer.Commit();
}

bool WriteFileAtomically(const std::string& path, std::initializer_list<std::span<const uint8_t>> pieces, unsigned mode,
                         std::string& error)
{
    AtomicFileWriter writer(path);
    for (std::span<const uint8_t> piece : pieces) {
        // A failed piece is not checked here: it sets the error, and Commit then returns false
        // with it.
        writer.Write(piece.data(), piece.size());
    }
    if (!writer.Commit(mode)) {
        error = writer.Error();
        return false;
    }
    return true;
}

}  // namespace platform
