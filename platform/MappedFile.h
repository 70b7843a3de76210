#pragma once
// Whole files mapped read-only instead of copied, since archives of the data tree run to tens
// of megabytes. Files that cannot be mapped (pipes) are read instead.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What tells one version of a file from another: the same file, size and modification time.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    bool operator==(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

// The stamp of a regular file (the path as given, not resolved); none for anything else.
std::optional<FileStamp> StampOf(const std::string& path);

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // The path is found as ResolvePath finds it. False with a reason in `error`.
    bool Open(const std::string& path, std::string& error);
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }
    // The stamp of the file when it was opened; zero for what was read rather than mapped.
    const FileStamp& Stamp() const { return stamp_; }

private:
    void Close();

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;
    FileStamp stamp_;
    std::vector<uint8_t> copy_;
};

}  // namespace platform
