#pragma once
// Writing a whole file so that a failure never leaves half a file where a whole one was: the
// bytes go to a temporary file beside the target, which is synced and renamed over it only
// when everything was written.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

namespace platform {

// How the target's name is found: as ResolvePath finds it (an existing file whose name differs
// only in letter case is the one written, as the data set's file system would have it), or
// exactly as given (what a user chose in a dialog).
enum class TargetLookup { AnyCase, Exact };

class AtomicFileWriter {
public:
    // The temporary file is created at once.
    explicit AtomicFileWriter(const std::string& path, TargetLookup lookup = TargetLookup::AnyCase);
    // A writer that was not committed removes its temporary file.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False once anything failed; Error() then says what.
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    bool Write(const void* data, size_t size);
    // Syncs and renames the file over the target. Its permissions are `mode` less the umask; with
    // no mode, those of the file it replaces (0666 less the umask when there was none).
    bool Commit(std::optional<unsigned> mode = std::nullopt);

private:
    bool Fail(const std::string& what);

    std::string path_;       // as the caller named it, for messages
    std::string target_;     // resolved
    std::string temporary_;  // empty when none was created or it was renamed
    int fd_ = -1;
    std::string error_;
};

// A whole file in one go through AtomicFileWriter, keeping the permissions of the file it
// replaces. False on any failure.
bool WriteFileAtomically(const std::string& path, const std::string& contents,
                         TargetLookup lookup = TargetLookup::AnyCase);

// The pieces one after another, with permissions `mode` less the umask. False with a reason in
// `error`; any earlier file at `path` is then untouched.
bool WriteFileAtomically(const std::string& path, std::initializer_list<std::span<const uint8_t>> pieces, unsigned mode,
                         std::string& error);

}  // namespace platform
