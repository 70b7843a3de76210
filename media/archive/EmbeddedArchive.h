#pragma once
// The data archive that travels inside the saver program. An ELF file has no resources, so the
// archive is appended to the program and followed by a fixed trailer that says where it starts;
// the loader and the kernel ignore bytes past the program's segments.
//
// Trailer, the last 32 bytes of the file, little-endian:
//   offset 0  uint64  where the archive starts in the file
//   offset 8  uint64  archive size
//   offset 16 uint32  resource identifier (455 for the data archive)
//   offset 20 uint32  CRC-32 of the 20 bytes before it
//   offset 24 char[8] "MvScnRar"
// The archive ends exactly where the trailer begins.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/MappedFile.h"
#include "platform/Parsed.h"

constexpr uint32_t kMediaDataResource = 455;
constexpr size_t kEmbeddedTrailerSize = 32;

struct TEmbeddedArchive {
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t id = 0;
};

// Where the archive lies when `file` ends in a valid trailer whose archive starts with the RAR
// marker; a program without one is refused with the reason.
Parsed<TEmbeddedArchive> FindEmbeddedArchive(ByteSpan file);

// The size of the program without an appended archive (the whole file when it has none).
size_t ProgramSizeWithoutArchive(ByteSpan file);

// The trailer that follows an archive of `archiveSize` bytes placed at `offset`.
std::vector<uint8_t> MakeEmbeddedTrailer(uint64_t offset, uint64_t archiveSize, uint32_t id = kMediaDataResource);

// `program` (any archive it carries is dropped) followed by `archive` and the trailer.
std::vector<uint8_t> AppendArchive(ByteSpan program, ByteSpan archive, uint32_t id = kMediaDataResource);

// A file that holds an archive: a RAR archive itself, or a program that carries one.
class CArchiveFile {
public:
    // False with a reason in `error` when the file is neither.
    bool Open(const std::string& path, std::string& error);
    const uint8_t* Data() const { return file_.Data() + offset_; }
    size_t Size() const { return size_; }
    bool InProgram() const { return inProgram_; }

private:
    platform::MappedFile file_;
    size_t offset_ = 0;
    size_t size_ = 0;
    bool inProgram_ = false;
};

// Writes a copy of `programPath` carrying the archive (replacing one it already carries) to
// `outputPath`, executable, through a temporary file so that a failure leaves any old output whole.
bool EmbedArchive(const std::string& programPath, ByteSpan archive, const std::string& outputPath, std::string& error);
