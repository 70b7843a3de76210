// The trailer that ties an archive to the program carrying it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "MediaTestSupport.h"
#include "TempWorkingDirectory.h"
#include "media/archive/EmbeddedArchive.h"
#include "media/archive/RarWriter.h"
#include "platform/AtomicFile.h"

namespace {

std::vector<uint8_t> SmallArchive(const std::string& text)
{
    std::vector<uint8_t> bytes;
    CRarWriter writer(MemorySink(bytes));
    writer.AddFile("Data\\note.txt", reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0);
    return bytes;
}

TEST(EmbeddedArchive, AppendingReplacesAnyArchiveAlreadyThere)
{
    const std::vector<uint8_t> program = Bytes("\x7f" "ELF program bytes");
    const std::vector<uint8_t> first = SmallArchive("first"), second = SmallArchive("second, longer");
    std::vector<uint8_t> once = AppendArchive(program.data(), program.size(), first.data(), first.size());
    std::vector<uint8_t> twice = AppendArchive(once.data(), once.size(), second.data(), second.size());

    TEmbeddedArchive found;
    ASSERT_TRUE(FindEmbeddedArchive(twice.data(), twice.size(), found));
    EXPECT_EQ(found.offset, program.size());
    EXPECT_EQ(found.size, second.size());
    EXPECT_EQ(found.id, kMediaDataResource);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), twice.begin() + ptrdiff_t(found.offset)));
    EXPECT_EQ(twice.size(), program.size() + second.size() + kEmbeddedTrailerSize);
    EXPECT_EQ(ProgramSizeWithoutArchive(twice.data(), twice.size()), program.size());
    EXPECT_EQ(ProgramSizeWithoutArchive(program.data(), program.size()), program.size());
}

TEST(EmbeddedArchive, ADamagedTrailerIsNoTrailer)
{
    const std::vector<uint8_t> program = Bytes("program");
    const std::vector<uint8_t> archive = SmallArchive("x");
    const std::vector<uint8_t> good = AppendArchive(program.data(), program.size(), archive.data(), archive.size());
    const size_t trailer = good.size() - kEmbeddedTrailerSize;
    struct Case {
        const char* what;
        size_t at;
    };
    const Case cases[] = {
        {"offset", trailer + 0}, {"size", trailer + 9},   {"identifier", trailer + 16},
        {"check", trailer + 21}, {"magic", trailer + 30}, {"archive marker", program.size() + 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        bytes[c.at] ^= 0x40;
        TEmbeddedArchive found;
        EXPECT_FALSE(FindEmbeddedArchive(bytes.data(), bytes.size(), found)) << c.what;
        EXPECT_EQ(ProgramSizeWithoutArchive(bytes.data(), bytes.size()), bytes.size()) << c.what;
    }
    TEmbeddedArchive found;
    EXPECT_FALSE(FindEmbeddedArchive(good.data(), kEmbeddedTrailerSize - 1, found));
    EXPECT_FALSE(FindEmbeddedArchive(nullptr, 0, found));
}

TEST(EmbeddedArchive, FilesGiveTheirArchiveWhetherProgramOrArchive)
{
    TempWorkingDirectory folder;
    const std::vector<uint8_t> program = Bytes("program");
    const std::vector<uint8_t> archive = SmallArchive("note");
    WriteBytes("program", program);
    WriteBytes("Data.rar", archive);
    std::string error;
    ASSERT_TRUE(EmbedArchive("program", archive.data(), archive.size(), "saver", error)) << error;
    struct stat st;
    ASSERT_EQ(::stat("saver", &st), 0);
    EXPECT_NE(st.st_mode & 0100, 0u) << "the copy is executable";
    EXPECT_TRUE(ReadBytes("saver") == AppendArchive(program.data(), program.size(), archive.data(), archive.size()));

    const std::tuple<const char*, bool, bool> cases[] = {
        {"saver", true, true}, {"Data.rar", true, false}, {"program", false, false}, {"missing", false, false}};
    for (auto [file, opens, inProgram] : cases) {
        CArchiveFile f;
        ASSERT_EQ(f.Open(file, error), opens) << file << ": " << error;
        if (opens) {
            EXPECT_EQ(f.InProgram(), inProgram) << file;
            EXPECT_TRUE(std::equal(archive.begin(), archive.end(), f.Data(), f.Data() + f.Size())) << file;
        }
    }
    CArchiveFile plain;
    EXPECT_FALSE(plain.Open("program", error));
    EXPECT_NE(error.find("neither"), std::string::npos) << error;
    EXPECT_FALSE(EmbedArchive("missing", archive.data(), archive.size(), "out", error));
}

TEST(EmbeddedArchive, WritingPiecesKeepsTheOldFileOnFailure)
{
    TempWorkingDirectory folder;
    folder.Write("old.bin", "old");
    const std::vector<uint8_t> a = Bytes("new "), b = Bytes("bytes");
    std::string error;
    ASSERT_TRUE(platform::WriteFileAtomically("old.bin", {a, b}, 0644, error)) << error;
    EXPECT_EQ(folder.Read("old.bin"), "new bytes");
    EXPECT_FALSE(platform::WriteFileAtomically("no/such/folder/x.bin", {a}, 0644, error));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos) << error;
}

}  // namespace
