/*
 * Finds, builds and writes the 32-byte trailer that marks an archive appended to a program.
 * FindEmbeddedArchive reads the trailer at the file's end and checks its magic, CRC and bounds.
 * ProgramSizeWithoutArchive and AppendArchive build on it, so a program that already carries an
 * archive has the old one cut off before the new one and its trailer are added. CArchiveFile and
 * EmbedArchive apply the same steps to files on disk through a MappedFile.
 */
#include "media/archive/EmbeddedArchive.h"

#include <cstring>

#include "media/archive/Crc32.h"
#include "media/archive/RarFormat.h"
#include "platform/AtomicFile.h"

namespace {

constexpr char kTrailerMagic[8] = {'M', 'v', 'S', 'c', 'n', 'R', 'a', 'r'};

uint64_t Read64(const uint8_t* p) { return uint64_t(rar::Read32(p)) | uint64_t(rar::Read32(p + 4)) << 32; }

void Write64(uint8_t* p, uint64_t v)
{
    rar::Write32(p, uint32_t(v));
    rar::Write32(p + 4, uint32_t(v >> 32));
}

bool StartsWithMarker(const uint8_t* data, size_t size)
{
    return size >= sizeof rar::kMarker && std::memcmp(data, rar::kMarker, sizeof rar::kMarker) == 0;
}

}  // namespace

Parsed<TEmbeddedArchive> FindEmbeddedArchive(ByteSpan file)
{
    if (file.size() < kEmbeddedTrailerSize) {
        return Refuse("shorter than the archive trailer");
    }
    const uint8_t* trailer = file.data() + file.size() - kEmbeddedTrailerSize;
    // The magic is compared before the CRC, so a program with no trailer is turned away by a cheap
    // compare. The CRC covers only the offset, size and identifier fields.
    if (std::memcmp(trailer + 24, kTrailerMagic, sizeof kTrailerMagic) != 0) {
        return Refuse("no archive trailer");
    }
    if (Crc32(trailer, 20) != rar::Read32(trailer + 20)) {
        return Refuse("archive trailer CRC mismatch");
    }
    uint64_t offset = Read64(trailer);
    uint64_t size = Read64(trailer + 8);
    uint64_t end = file.size() - kEmbeddedTrailerSize;
    // The offset is tested first so that end - offset cannot wrap below zero. For example, a
    // 1000-byte file has end 968, so an offset of 900 requires a size of exactly 68.
    if (offset > end || size != end - offset) {
        return Refuse("the trailer places the archive outside the file");
    }
    // The cast to size_t is exact here, since the check above keeps size at or below the file
    // length.
    if (!StartsWithMarker(file.data() + offset, size_t(size))) {
        return Refuse("no RAR archive where the trailer says");
    }
    return TEmbeddedArchive{offset, size, rar::Read32(trailer + 16)};
}

size_t ProgramSizeWithoutArchive(ByteSpan file)
{
    Parsed<TEmbeddedArchive> found = FindEmbeddedArchive(file);
    // When the trailer is refused for any reason, the whole file counts as program.
    return found ? size_t(found->offset) : file.size();
}

std::vector<uint8_t> MakeEmbeddedTrailer(uint64_t offset, uint64_t archiveSize, uint32_t id)
{
    std::vector<uint8_t> trailer(kEmbeddedTrailerSize, 0);
    Write64(trailer.data(), offset);
    Write64(trailer.data() + 8, archiveSize);
    rar::Write32(trailer.data() + 16, id);
    rar::Write32(trailer.data() + 20, Crc32(trailer.data(), 20));
    std::memcpy(trailer.data() + 24, kTrailerMagic, sizeof kTrailerMagic);
    return trailer;
}

std::vector<uint8_t> AppendArchive(ByteSpan program, ByteSpan archive, uint32_t id)
{
    // Cutting an earlier archive off first keeps repeated embedding from stacking archives. The
    // new trailer records `kept` as the archive's offset.
    size_t kept = ProgramSizeWithoutArchive(program);
    std::vector<uint8_t> out(program.begin(), program.begin() + std::ptrdiff_t(kept));
    out.insert(out.end(), archive.begin(), archive.end());
    std::vector<uint8_t> trailer = MakeEmbeddedTrailer(kept, archive.size(), id);
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

bool CArchiveFile::Open(const std::string& path, std::string& error)
{
    // The state is cleared first, so a failed open leaves Size() at zero and InProgram() false.
    offset_ = size_ = 0;
    inProgram_ = false;
    if (!file_.Open(path, error)) {
        return false;
    }
    // A file that starts with the RAR marker is taken whole as an archive, and no trailer is
    // looked for.
    if (StartsWithMarker(file_.Data(), file_.Size())) {
        size_ = file_.Size();
        return true;
    }
    Parsed<TEmbeddedArchive> found = FindEmbeddedArchive({file_.Data(), file_.Size()});
    if (!found) {
        error = "\"" + path + "\" is neither a RAR archive nor a program carrying one";
        return false;
    }
    offset_ = size_t(found->offset);
    size_ = size_t(found->size);
    inProgram_ = true;
    return true;
}

bool EmbedArchive(const std::string& programPath, ByteSpan archive, const std::string& outputPath, std::string& error)
{
    platform::MappedFile program;
    if (!program.Open(programPath, error)) {
        return false;
    }
    size_t kept = ProgramSizeWithoutArchive({program.Data(), program.Size()});
    std::vector<uint8_t> trailer = MakeEmbeddedTrailer(kept, archive.size());
    // The three pieces go straight from the mapping and the caller's span to the writer, so unlike
    // AppendArchive no combined copy is built in memory.
    return platform::WriteFileAtomically(outputPath, {{program.Data(), kept}, archive, trailer}, 0755, error);
}
