#include "saver/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace {

constexpr const char* kSaverLock = "morvel-scenic.lock";
constexpr const char* kConfigLock = "morvel-scenic-config.lock";

int OpenLockFile(const std::string& folder, const char* name)
{
    std::string path = folder + "/" + name;
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// True when another process holds the lock file `name`.
bool HeldElsewhere(const std::string& folder, const char* name)
{
    int fd = OpenLockFile(folder, name);
    if (fd < 0) {
        return false;
    }
    bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

}  // namespace

CInstanceLock::~CInstanceLock()
{
    Release();
}

CInstanceLock::CInstanceLock(CInstanceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), mayRun_(other.mayRun_)
{
}

CInstanceLock& CInstanceLock::operator=(CInstanceLock&& other) noexcept
{
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        mayRun_ = other.mayRun_;
    }
    return *this;
}

void CInstanceLock::Release()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::string CInstanceLock::DefaultFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        return runtime;
    }
    std::string folder = "/tmp/morvel-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    // Someone else may have made the folder first, in a shared /tmp.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 0077) != 0) {
        return std::string();
    }
    return folder;
}

CInstanceLock CInstanceLock::Acquire(const SaverCommand& command, const std::string& folder)
{
    CInstanceLock lock;
    if (command.hosted || command.mode == SaverMode::ChangePassword || folder.empty()) {
        return lock;
    }
    const char* own = command.mode == SaverMode::Configure ? kConfigLock : kSaverLock;
    const char* other = command.mode == SaverMode::Configure ? kSaverLock : kConfigLock;
    // Take our own lock first, then look at the other one, so that two different starts at the
    // same moment cannot both miss each other (at worst both give way).
    int fd = OpenLockFile(folder, own);
    if (fd >= 0) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            lock.mayRun_ = false;
            return lock;
        }
        lock.fd_ = fd;
    }
    if (HeldElsewhere(folder, other)) {
        lock.Release();
        lock.mayRun_ = false;
    }
    return lock;
}
