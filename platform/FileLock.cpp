/*
 * Takes and tests flock locks on lock files, and finds a private per-user folder to keep them in.
 * A FileLock owns at most one descriptor, and its lock lasts while that descriptor stays open; a
 * move hands the descriptor over and leaves the source empty.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace platform {
namespace {

int OpenLockFile(const std::string& path)
{
    // O_NOFOLLOW makes the open fail on a symbolic link, which callers see as Unavailable or
    // false.
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

}  // namespace

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    // Without this check, a self-assignment would close the descriptor and then take back -1.
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void FileLock::Release()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileLock::Result FileLock::TryLock(const std::string& path)
{
    Release();
    int fd = OpenLockFile(path);
    if (fd < 0) {
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Result::HeldElsewhere;
    }
    fd_ = fd;
    return Result::Taken;
}

bool FileLock::HeldElsewhere(const std::string& path)
{
    int fd = OpenLockFile(path);
    if (fd < 0) {
        return false;
    }
    // The new descriptor is its own open file, so a lock this process holds through a FileLock
    // also counts as held; the open also creates a missing file.
    bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

std::string UserRuntimeFolder(const std::string& prefix)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        return runtime;
    }
    std::string folder = "/tmp/" + prefix + "-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    // Someone else may have made the folder first, in a shared /tmp.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 0077) != 0) {
        return std::string();
    }
    return folder;
}

}  // namespace platform
