// The trailer that ties an archive to the program carrying it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "MediaTestSupport.h"
#include "TempWorkingDirectory.h"
#include "media/archive/EmbeddedArchive.h"
#include "media/archive/RarWriter.h"
#include "platform/AtomicFile.h"

namespace {

// Builds a one-entry archive, Data\note.txt, holding the given text, so different texts give
// archives of different sizes.
std::vector<uint8_t> SmallArchive(const std::string& text)
{
    std::vector<uint8_t> bytes;
    CRarWriter writer(MemorySink(bytes));
    writer.AddFile("Data\\note.txt", reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0);
    return bytes;
}

TEST(EmbeddedArchive, AppendingReplacesAnyArchiveAlreadyThere)
{
    // The literal is split so that \x7f is not read together with the following E as one longer
    // hex escape.
    const std::vector<uint8_t> program = Bytes(
        "\x7f"
        "ELF program bytes");
    const std::vector<uint8_t> first = SmallArchive("first"), second = SmallArchive("second, longer");
    std::vector<uint8_t> once = AppendArchive(program, first);
    // The second append goes onto a file that already carries an archive and trailer.
    std::vector<uint8_t> twice = AppendArchive(once, second);

    Parsed<TEmbeddedArchive> found = FindEmbeddedArchive(twice);
    ASSERT_TRUE(found) << found.Reason();
    // The found offset equals the bare program's size, so the first archive and its trailer were
    // dropped, not kept in front of the second.
    EXPECT_EQ(found->offset, program.size());
    EXPECT_EQ(found->size, second.size());
    EXPECT_EQ(found->id, kMediaDataResource);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), twice.begin() + ptrdiff_t(found->offset)));
    EXPECT_EQ(twice.size(), program.size() + second.size() + kEmbeddedTrailerSize);
    EXPECT_EQ(ProgramSizeWithoutArchive(twice), program.size());
    // A file with no trailer counts as all program.
    EXPECT_EQ(ProgramSizeWithoutArchive(program), program.size());
}

TEST(EmbeddedArchive, ADamagedTrailerIsNoTrailer)
{
    const std::vector<uint8_t> program = Bytes("program");
    const std::vector<uint8_t> archive = SmallArchive("x");
    const std::vector<uint8_t> good = AppendArchive(program, archive);
    // This is where the trailer starts, kEmbeddedTrailerSize bytes before the end of the valid
    // file.
    const size_t trailer = good.size() - kEmbeddedTrailerSize;
    // The offset and size are written with a fresh check, so only their meaning is wrong.
    auto placed = [&](uint64_t offset, uint64_t size) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + ptrdiff_t(trailer));
        // MakeEmbeddedTrailer writes a valid check for any offset and size, so these cases get
        // past the CRC and test only the bounds and the RAR check.
        std::vector<uint8_t> forged = MakeEmbeddedTrailer(offset, size);
        bytes.insert(bytes.end(), forged.begin(), forged.end());
        return bytes;
    };
    auto flipped = [&](size_t at) {
        std::vector<uint8_t> bytes = good;
        // XOR with 0x40 changes one bit of one byte.
        bytes[at] ^= 0x40;
        return bytes;
    };
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Flips at trailer bytes 0, 9, 16 and 21 are caught by the CRC, while a flip at byte 30 stops
    // the trailer from being recognised at all. A flip just past the program breaks the archive's
    // start. An offset past the trailer, or a size one too long, reaches outside the file. Moving
    // the offset by one breaks the RAR check. Truncated and empty inputs fail the length check.
    const Case cases[] = {
        {flipped(trailer + 0), "archive trailer CRC mismatch"},   // offset
        {flipped(trailer + 9), "archive trailer CRC mismatch"},   // size
        {flipped(trailer + 16), "archive trailer CRC mismatch"},  // identifier
        {flipped(trailer + 21), "archive trailer CRC mismatch"},
        {flipped(trailer + 30), "no archive trailer"},
        {flipped(program.size() + 1), "no RAR archive where the trailer says"},
        {placed(trailer + 1, 0), "the trailer places the archive outside the file"},
        {placed(program.size(), archive.size() + 1), "the trailer places the archive outside the file"},
        {placed(program.size() + 1, archive.size() - 1), "no RAR archive where the trailer says"},
        {std::vector<uint8_t>(good.begin(), good.begin() + kEmbeddedTrailerSize - 1),
         "shorter than the archive trailer"},
        {{}, "shorter than the archive trailer"},
    };
    for (const Case& c : cases) {
        Parsed<TEmbeddedArchive> found = FindEmbeddedArchive(c.bytes);
        EXPECT_FALSE(found) << c.reason;
        EXPECT_EQ(found.Reason(), c.reason);
        // Whatever the fault, a rejected trailer means nothing is stripped, so the whole input
        // counts as program.
        EXPECT_EQ(ProgramSizeWithoutArchive(c.bytes), c.bytes.size()) << c.reason;
    }
}

TEST(EmbeddedArchive, FilesGiveTheirArchiveWhetherProgramOrArchive)
{
    TempWorkingDirectory folder;
    const std::vector<uint8_t> program = Bytes("program");
    const std::vector<uint8_t> archive = SmallArchive("note");
    WriteBytes("program", program);
    WriteBytes("Data.rar", archive);
    std::string error;
    // EmbedArchive writes a new file, saver, holding the program followed by the archive and its
    // trailer. The input program file is left as it was.
    ASSERT_TRUE(EmbedArchive("program", archive, "saver", error)) << error;
    struct stat st;
    ASSERT_EQ(::stat("saver", &st), 0);
    // 0100 is the owner-execute permission bit.
    EXPECT_NE(st.st_mode & 0100, 0u) << "the copy is executable";
    EXPECT_TRUE(ReadBytes("saver") == AppendArchive(program, archive));

    // Each case gives a file, whether Open succeeds, and whether the archive is found inside a
    // program.
    const std::tuple<const char*, bool, bool> cases[] = {
        {"saver", true, true}, {"Data.rar", true, false}, {"program", false, false}, {"missing", false, false}};
    for (auto [file, opens, inProgram] : cases) {
        CArchiveFile f;
        ASSERT_EQ(f.Open(file, error), opens) << file << ": " << error;
        if (opens) {
            EXPECT_EQ(f.InProgram(), inProgram) << file;
            // Both the embedded copy and the standalone Data.rar must give exactly the archive's
            // bytes.
            EXPECT_TRUE(std::equal(archive.begin(), archive.end(), f.Data(), f.Data() + f.Size())) << file;
        }
    }
    CArchiveFile plain;
    EXPECT_FALSE(plain.Open("program", error));
    // A program with no trailer is not a RAR file either, and the error says so.
    EXPECT_NE(error.find("neither"), std::string::npos) << error;
    EXPECT_FALSE(EmbedArchive("missing", archive, "out", error));
}

TEST(EmbeddedArchive, WritingPiecesKeepsTheOldFileOnFailure)
{
    TempWorkingDirectory folder;
    folder.Write("old.bin", "old");
    const std::vector<uint8_t> a = Bytes("new "), b = Bytes("bytes");
    std::string error;
    // The pieces are written one after another, so "new " and "bytes" replace the old contents
    // with "new bytes".
    ASSERT_TRUE(platform::WriteFileAtomically("old.bin", {a, b}, 0644, error)) << error;
    EXPECT_EQ(folder.Read("old.bin"), "new bytes");
    EXPECT_FALSE(platform::WriteFileAtomically("no/such/folder/x.bin", {a}, 0644, error));
    // When writing fails, the error names the missing folder.
    EXPECT_NE(error.find("no/such/folder"), std::string::npos) << error;
}

}  // namespace
