#pragma once
// Advisory locks on files (flock): held by an open file, dropped by the kernel when the process
// ends however it ends, so a crash never leaves a lock behind.

#include <string>

namespace platform {

class FileLock {
public:
    enum class Result {
        Taken,          // this object holds the lock now
        HeldElsewhere,  // another open file holds it
        Unavailable,    // the lock file cannot be opened or created
    };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens `path` (created private to the user; a symbolic link is refused) and takes its lock
    // exclusively, without waiting. Whatever this object held before is released first.
    Result TryLock(const std::string& path);
    void Release();
    bool Held() const { return fd_ >= 0; }

    // True when some open file holds the lock of `path`, exclusively; false also when the file
    // cannot be opened.
    static bool HeldElsewhere(const std::string& path);

private:
    int fd_ = -1;
};

// A folder for a user's run-time files: $XDG_RUNTIME_DIR when it is an absolute path, else
// /tmp/<prefix>-<uid>, created private to the user. Empty when that folder exists but is not
// the user's own private folder (someone else made it first in a shared /tmp, or it is a link).
std::string UserRuntimeFolder(const std::string& prefix);

}  // namespace platform
