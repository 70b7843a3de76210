/*
 * Gives read-only access to a file's bytes, mapped when the file is a non-empty regular file and
 * read into an owned copy otherwise. data_ and size_ point into either the mapping or copy_,
 * mapped_ tells Close which to release, and stamp_ records the file's identity only when it was
 * mapped. StampOf gives the same identity for a path without opening it.
 */
#include "platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Paths.h"

namespace platform {

std::optional<FileStamp> StampOf(const std::string& path)
{
    struct stat st;
    // stat follows symbolic links; a missing path, a folder or a device gives no stamp.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

MappedFile::~MappedFile() { Close(); }

void MappedFile::Close()
{
    if (mapped_) {
        ::munmap(const_cast<uint8_t*>(data_), size_);
    }
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
    stamp_ = FileStamp{};
    copy_.clear();
}

bool MappedFile::Open(const std::string& path, std::string& error)
{
    Close();
    // The path is resolved for the open, but errors name it as given.
    int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    // Empty files and non-regular files such as pipes skip mmap, which cannot map zero bytes, and
    // are read instead.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            ::close(fd);
            data_ = static_cast<const uint8_t*>(p);
            size_ = size_t(st.st_size);
            mapped_ = true;
            stamp_ = FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
            return true;
        }
    }
    uint8_t buffer[1 << 16];
    ssize_t got;
    // Interrupted reads are retried; the loop ends at end of file or on another error.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) {
            copy_.insert(copy_.end(), buffer, buffer + got);
        }
    }
    // errno is saved because close may change it.
    int readError = errno;
    ::close(fd);
    if (got < 0) {
        copy_.clear();
        error = "cannot read \"" + path + "\": " + std::strerror(readError);
        return false;
    }
    // An empty file opens here with size 0, and stamp_ stays empty on this path.
    data_ = copy_.data();
    size_ = copy_.size();
    return true;
}

}  // namespace platform
