#pragma once
// Writer of RAR 2.0 archives: stored entries (method 0x30) and folder entries, with the header
// and file CRCs that every RAR reader checks. This is what the saver export packs the data tree
// with; tests also use AddPackedFile to wrap streams of their own coder.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CRarWriter {
public:
    // Receives the archive bytes in order; returns false when they cannot be kept.
    using Sink = std::function<bool(const uint8_t* data, size_t size)>;

    // Writes the marker and the main header. `solid` sets the archive's solid flag, which only
    // matters for entries added with AddPackedFile.
    explicit CRarWriter(Sink sink, bool solid = false);

    // Names are relative with "\" separators ("Data\Meshes\box.EMD"); "/" is turned into "\".
    bool AddFolder(const std::string& name, uint32_t dosTime);
    bool AddFile(const std::string& name, const uint8_t* data, size_t size, uint32_t dosTime);
    // An entry whose data some coder has already packed: `method` and `solidFlag` go into the
    // header as given, the CRC is that of the unpacked bytes.
    bool AddPackedFile(const std::string& name, const uint8_t* packed, size_t packedSize, uint32_t unpackedSize,
                       uint32_t crc, uint8_t method, bool continuesSolid, uint32_t dosTime);

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    // MS-DOS date and time of a moment, in local time; 1980-01-01 for anything earlier.
    static uint32_t DosTime(std::time_t when);
    static std::time_t FromDosTime(uint32_t dosTime);

private:
    bool AddHeader(const std::string& name, uint16_t flags, uint32_t packSize, uint32_t unpSize, uint32_t crc,
                   uint32_t dosTime, uint8_t method, uint32_t attributes);
    bool Put(const uint8_t* data, size_t size);

    Sink sink_;
    std::string error_;
};

// A sink that appends to a byte vector.
CRarWriter::Sink MemorySink(std::vector<uint8_t>& bytes);

// Packs the folder `folder` into a new archive at `archivePath`: one folder entry for it and for
// every folder below it, one stored entry per file, named from the folder's own name on
// ("Data", "Data\Meshes", "Data\Meshes\box.EMD"), in case-insensitive name order. Symbolic links
// are followed (loops are skipped); other special files are left out with a warning. The
// archive is written through a temporary file and never packs itself. False with a reason in
// `error`; `warnings` receives notes about what was left out. Entries carry their files' times,
// or `storedDosTime` when one is given (exports that must give the same bytes for the same files).
bool WriteFolderArchive(const std::string& folder, const std::string& archivePath, std::string& error,
                        std::vector<std::string>* warnings = nullptr,
                        std::optional<uint32_t> storedDosTime = std::nullopt);
