#pragma once
// Whole files for the archive tools: mapped read-only instead of copied, since archives of the
// data tree run to tens of megabytes, and written through a temporary file and a rename, so that
// a failure never leaves half a file where a whole one was.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class CMappedFile {
public:
    CMappedFile() = default;
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // False with a reason in `error`. Files that cannot be mapped (pipes) are read instead.
    bool Open(const std::string& path, std::string& error);
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    void Close();

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;
    std::vector<uint8_t> copy_;
};

using TBytePiece = std::pair<const uint8_t*, size_t>;

// Writes the pieces one after another to `path` through a temporary file in the same folder
// and a rename, with permissions `mode` (less the umask). False with a reason in `error`; any
// earlier file at `path` is then untouched.
bool WriteFilePieces(const std::string& path, std::initializer_list<TBytePiece> pieces, mode_t mode,
                     std::string& error);
