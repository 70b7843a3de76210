// The writer of stored RAR 2.0 archives that the saver export uses, read back by our reader and
// by unar; and the reader's answers to archives that are wrong in one way each.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "Accepted.h"
#include "MediaTestSupport.h"
#include "TempWorkingDirectory.h"
#include "media/archive/Crc32.h"
#include "media/archive/RarArchive.h"
#include "media/archive/RarFormat.h"
#include "media/archive/RarWriter.h"

namespace {

namespace fs = std::filesystem;

// Builds archives from lists of files and folders with CRarWriter in memory, then reads them back
// with CRarArchive to check each entry's header fields, CRC, time and extracted bytes; when unar
// is installed, it also extracts the same bytes. Another group changes one byte or field of a good
// two-entry archive per case and checks the reason that Open or Extract gives. The FolderArchive
// fixture builds a real folder with links and a named pipe, so WriteFolderArchive's order,
// warnings and handling of its own output can be checked.
struct PlainEntry {
    std::string name;
    std::vector<uint8_t> data;
    bool folder = false;
};

// Folders come before their contents. The binary bytes follow i * 7 + (i >> 9) cut to a byte: i =
// 600 gives 4200 + 1 = 4201, stored as 105.
std::vector<PlainEntry> SampleTree()
{
    std::vector<uint8_t> binary(70000);
    for (size_t i = 0; i < binary.size(); ++i) {
        binary[i] = uint8_t(i * 7 + (i >> 9));
    }
    return {
        {"Data", {}, true},
        {"Data\\Meshes", {}, true},
        {"Data\\Meshes\\box.EMD", binary},
        {"Data\\scene.xml", Bytes("<Scene>\r\n</Scene>\r\n")},
        {"Data\\cfg", {}, true},
        {"Data\\cfg\\empty.txt", {}},
        {"Data/cfg/settings.txt", Bytes("[Saver]\nName=Morvel\n")},  // "/" is stored as "\"
    };
}

// All entries share one timestamp so one expected time serves every check. A writer error is
// reported, but the bytes are still returned.
std::vector<uint8_t> Write(const std::vector<PlainEntry>& entries)
{
    std::vector<uint8_t> bytes;
    CRarWriter writer(MemorySink(bytes));
    for (const PlainEntry& e : entries) {
        if (e.folder) {
            writer.AddFolder(e.name, CRarWriter::DosTime(1234567890));
        } else {
            writer.AddFile(e.name, e.data.data(), e.data.size(), CRarWriter::DosTime(1234567890));
        }
    }
    EXPECT_TRUE(writer.Ok()) << writer.Error();
    return bytes;
}

// Entries must come back in write order, each with a good header CRC, method 0x30, version 20,
// host 0 and flag bit 0x8000 set, folders included.
TEST(RarWriter, WritesHeadersThatReadersExpect)
{
    std::vector<PlainEntry> tree = SampleTree();
    std::vector<uint8_t> bytes = Write(tree);
    CRarArchive archive(bytes);
    ASSERT_TRUE(Accepted(archive.Open()));
    EXPECT_FALSE(archive.IsSolid());
    EXPECT_EQ(archive.WalkProblem(), "");
    ASSERT_EQ(archive.Entries().size(), tree.size());
    for (size_t i = 0; i < tree.size(); ++i) {
        const TRarEntry& e = archive.Entries()[i];
        std::string expectedName = tree[i].name;
        std::replace(expectedName.begin(), expectedName.end(), '/', '\\');
        EXPECT_EQ(e.name, expectedName);
        EXPECT_TRUE(e.headerCrcOk) << e.name;
        EXPECT_EQ(e.method, 0x30);
        EXPECT_EQ(e.unpVer, 20);
        EXPECT_EQ(e.hostOS, 0);
        EXPECT_EQ(e.IsFolder(), tree[i].folder);
        EXPECT_EQ(e.attributes, tree[i].folder ? 0x10u : 0x20u);
        EXPECT_EQ(e.flags & 0x8000, 0x8000);
        EXPECT_EQ(e.fileCrc, Crc32(tree[i].data.data(), tree[i].data.size()));
        // Only even seconds are kept. 1234567890 is even, so 1234567890 / 2 * 2 equals it and the
        // round trip must be exact.
        EXPECT_EQ(CRarWriter::FromDosTime(e.fileTime), 1234567890 / 2 * 2);
        Parsed<TMemoryBlock> out = archive.Extract(i);
        ASSERT_TRUE(out) << out.Reason();
        EXPECT_TRUE(out->Size() == tree[i].data.size() &&
                    std::equal(tree[i].data.begin(), tree[i].data.end(), out->Data()));
    }
    // The main header's CRC, as RAR checks it.
    EXPECT_EQ(rar::Read16(bytes.data() + 7), Crc32(bytes.data() + 9, 11) & 0xFFFF);
}

TEST(RarWriter, UnarReadsWhatItWrites)
{
    if (!ProgramAvailable("unar")) {
        GTEST_SKIP() << "unar is not installed (Debian package unar); the outside check is skipped";
    }
    TempWorkingDirectory folder;
    std::vector<PlainEntry> tree = SampleTree();
    WriteBytes("tree.rar", Write(tree));
    std::string log;
    ASSERT_TRUE(UnarExtract("tree.rar", "out", log)) << log;
    for (const PlainEntry& e : tree) {
        std::string path = "out/" + e.name;
        // Stored names use '\\', so the extracted files are looked up at the same path with '/'
        // separators.
        std::replace(path.begin(), path.end(), '\\', '/');
        if (e.folder) {
            EXPECT_TRUE(fs::is_directory(path)) << path;
        } else {
            EXPECT_TRUE(ReadBytes(path) == e.data) << path;
        }
    }
    // lsar -t tests the archive as well and must exit with status 0.
    ProcessResult listing = RunProgram({"lsar", "-t", "tree.rar"});
    EXPECT_EQ(listing.status, 0) << listing.output;
}

// Case is ignored, and a '_' in the requested name matches a stored '\\' (third case). A doubled
// separator is not folded into one (fifth case), and two empty names match.
TEST(RarArchiveNames, MatchIgnoringCaseAndSeparators)
{
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"Data\\Textures\\Maha1_01.dds", "Data\\Textures\\Maha1_01.dds", true},
        {"data/textures/maha1_01.DDS", "Data\\Textures\\Maha1_01.dds", true},
        {"Data_Textures_Maha1_01.dds", "Data\\Textures\\Maha1_01.dds", true},
        {"Data\\Textures\\Maha1_01.dd", "Data\\Textures\\Maha1_01.dds", false},
        {"Data\\\\Shaders\\\\Ocean.fx", "Data\\Shaders\\Ocean.fx", false},
        {"", "", true},
    };
    for (auto [requested, stored, match] : cases) {
        EXPECT_EQ(CRarArchive::NamesMatch(requested, stored), match) << requested << " / " << stored;
    }
    // Only the first 512 characters count.
    std::string a(512, 'a'), b(512, 'A');
    // The names differ only in case and in the 513th character, so they must match.
    EXPECT_TRUE(CRarArchive::NamesMatch(a + "x", b + "y"));
}

// Archives wrong in one way each, made from a good one.
TEST(RarArchive, RefusesWhatIsNotAWholeArchive)
{
    // probe reads the good archive once so the cases can name the first data byte of a.txt and the
    // header start of b.txt.
    const std::vector<uint8_t> good = Write({{"a.txt", Bytes("alpha")}, {"b.txt", Bytes("bravo")}});
    CRarArchive probe(good);
    ASSERT_TRUE(probe.Open());
    const size_t dataOfA = size_t(probe.Entries()[0].dataOffset);
    const size_t headerOfB = size_t(probe.Entries()[1].headerOffset);

    auto with = [&](auto change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool opens;
        const char* entry;
        const char* reason;
    };
    // Offsets follow the RAR 2.0 block layout: type at 2, flags at 3, header size at 5-6, and in a
    // file header the unpacked size at 11 and the data CRC at 16. b[9] is the main header's type
    // byte after the 7-byte marker. Setting +11 to 9 claims 9 unpacked bytes for 5 stored ones.
    const Case cases[] = {
        {"old RAR 1.4 marker", with([](auto& b) {
             b.assign({'R', 'E', '~', '^', 0, 0, 0, 0});
         }),
         false, "", "RAR 1.4"},
        {"no marker", with([](auto& b) { b[0] = 'X'; }), false, "", "marker"},
        {"RAR 5 marker", with([](auto& b) { b[6] = 1; }), false, "", "marker"},
        {"marker only", with([](auto& b) { b.resize(7); }), false, "", "main header"},
        {"main header of another type", with([](auto& b) { b[9] = 0x74; }), false, "", "main header"},
        {"stored data altered", with([&](auto& b) { b[dataOfA] ^= 1; }), true, "a.txt", "CRC mismatch"},
        {"stored CRC altered", with([&](auto& b) { b[probe.Entries()[0].headerOffset + 16] ^= 1; }), true, "a.txt",
         "CRC mismatch"},
        {"stored entry shorter than its size", with([&](auto& b) { b[probe.Entries()[0].headerOffset + 11] = 9; }),
         true, "a.txt", "shorter"},
        {"archive cut inside the data", with([&](auto& b) { b.resize(good.size() - 2); }), true, "b.txt",
         "ends inside its packed data"},
        {"missing entry", good, true, "c.txt", "no entry"},
        {"encrypted entry", with([&](auto& b) { b[probe.Entries()[0].headerOffset + 3] |= 0x04; }), true, "a.txt",
         "encrypted"},
        {"entry continued in the next volume", with([&](auto& b) { b[probe.Entries()[0].headerOffset + 3] |= 0x02; }),
         true, "a.txt", "volumes"},
        {"header of size zero after the first entry", with([&](auto& b) { b[headerOfB + 5] = b[headerOfB + 6] = 0; }),
         true, "b.txt", "no entry"},
    };
    // When Open fails, its reason is checked; otherwise Extract of the named entry must fail.
    // Reasons match as substrings.
    for (const Case& c : cases) {
        CRarArchive archive(c.bytes);
        Parsed<> opened = archive.Open();
        ASSERT_EQ(bool(opened), c.opens) << c.what << ": " << opened.Reason();
        std::string reason = opened.Reason();
        if (opened) {
            Parsed<TMemoryBlock> out = archive.Extract(c.entry);
            EXPECT_FALSE(out) << c.what;
            reason = out.Reason();
        }
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

// Three bytes are too few for a block header, so the walk stops with a WalkProblem. Open still
// succeeds, and both entries found before the stub stay readable.
TEST(RarArchive, DamagedBlockEndsTheWalkButKeepsEarlierEntries)
{
    std::vector<uint8_t> bytes = Write({{"a.txt", Bytes("alpha")}, {"b.txt", Bytes("bravo")}});
    bytes.insert(bytes.end(), {1, 2, 3});  // a stub of a block header
    CRarArchive archive(bytes);
    ASSERT_TRUE(archive.Open());
    EXPECT_EQ(archive.Entries().size(), 2u);
    EXPECT_NE(archive.WalkProblem().find("ends inside a block header"), std::string::npos) << archive.WalkProblem();
    Parsed<TMemoryBlock> out = archive.Extract("b.txt");
    EXPECT_TRUE(out);
}

// An empty name leaves the writer not Ok. A 70000-character name is more than a 16-bit name size
// field holds, and the error must quote that length.
TEST(RarWriter, RefusesNamesItCannotStore)
{
    std::vector<uint8_t> bytes;
    CRarWriter writer(MemorySink(bytes));
    EXPECT_FALSE(writer.AddFolder("", 0));
    EXPECT_FALSE(writer.Ok());
    std::vector<uint8_t> more;
    CRarWriter second(MemorySink(more));
    EXPECT_FALSE(second.AddFile(std::string(70000, 'n'), nullptr, 0, 0));
    EXPECT_NE(second.Error().find("70000"), std::string::npos);
}

// Ok is already false before any entry is added, so the writer uses its sink on construction;
// later adds must fail too.
TEST(RarWriter, ReportsASinkThatFails)
{
    CRarWriter writer([](const uint8_t*, size_t) { return false; });
    EXPECT_FALSE(writer.Ok());
    EXPECT_FALSE(writer.AddFolder("Data", 0));
}

// The tree holds files, an empty folder, a link to a file outside the tree, a folder link and a
// named pipe, all inside a scratch working folder.
class FolderArchive : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories("tree/Data/Meshes");
        fs::create_directories("tree/Data/Empty");
        folder_.Write("tree/Data/scene.xml", "<Scene/>");
        folder_.Write("tree/Data/Meshes/b.emd", "mesh b");
        folder_.Write("tree/Data/Meshes/A.emd", "mesh A");
        folder_.Write("outside.txt", "linked in");
        fs::create_symlink(fs::absolute("outside.txt"), "tree/Data/Meshes/link.emd");
        // loop points at .., the Data folder itself, so following it would walk the same tree
        // without end.
        fs::create_directory_symlink("..", "tree/Data/Meshes/loop");
        ::mkfifo("tree/Data/pipe", 0600);
    }
    TempWorkingDirectory folder_;
};

// Names come out sorted, each folder before its contents. The file link is stored under its own
// name with the target's bytes.
TEST_F(FolderArchive, PacksEveryFolderAndFileUnderTheFoldersName)
{
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(WriteFolderArchive("tree/Data", "Data.rar", error, &warnings)) << error;
    std::vector<uint8_t> bytes = ReadBytes("Data.rar");
    CRarArchive archive(bytes);
    ASSERT_TRUE(archive.Open());
    std::vector<std::string> names;
    for (const TRarEntry& e : archive.Entries()) {
        names.push_back(e.name + (e.IsFolder() ? "\\" : ""));
    }
    const std::vector<std::string> expected = {"Data\\",
                                               "Data\\Empty\\",
                                               "Data\\Meshes\\",
                                               "Data\\Meshes\\A.emd",
                                               "Data\\Meshes\\b.emd",
                                               "Data\\Meshes\\link.emd",
                                               "Data\\scene.xml"};
    EXPECT_EQ(names, expected);
    Parsed<TMemoryBlock> out = archive.Extract("data/meshes/link.emd");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->View(), "linked in");
    // The loop and the pipe are left out, each with a word of why.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("loop"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("pipe"), std::string::npos) << warnings[1];
}

// The archive is written inside the folder it packs. On the second run it already exists there,
// yet it must not be packed, and no file with .tmp- in its name may remain.
TEST_F(FolderArchive, NeverPacksTheArchiveItIsWriting)
{
    std::string error;
    ASSERT_TRUE(WriteFolderArchive("tree/Data", "tree/Data/Data.rar", error)) << error;
    ASSERT_TRUE(WriteFolderArchive("tree/Data", "tree/Data/Data.rar", error)) << error;  // now it exists
    std::vector<uint8_t> bytes = ReadBytes("tree/Data/Data.rar");
    CRarArchive archive(bytes);
    ASSERT_TRUE(archive.Open());
    EXPECT_EQ(archive.Find("Data\\Data.rar"), -1);
    for (const auto& entry : fs::directory_iterator("tree/Data")) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

// Neither failure, a missing source nor a destination in a missing folder, may touch the existing
// Data.rar.
TEST_F(FolderArchive, AFailedWriteKeepsTheOldArchive)
{
    folder_.Write("Data.rar", "previous archive");
    std::string error;
    EXPECT_FALSE(WriteFolderArchive("tree/Missing", "Data.rar", error));
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
    EXPECT_FALSE(WriteFolderArchive("tree/Data", "no/such/folder/Data.rar", error));
    EXPECT_EQ(folder_.Read("Data.rar"), "previous archive");
}

TEST(RarWriterTimes, DosTimesKeepTwoSecondSteps)
{
    std::tm local{};
    local.tm_year = 2007 - 1900;
    local.tm_mon = 5;
    local.tm_mday = 14;
    local.tm_hour = 13;
    local.tm_min = 45;
    local.tm_sec = 31;
    local.tm_isdst = -1;
    std::time_t when = std::mktime(&local);
    uint32_t dos = CRarWriter::DosTime(when);
    // The year field counts from 1980 and the month field from 1, which gives 27 and 6 for the
    // fields set above.
    EXPECT_EQ(dos >> 25, 27u);
    EXPECT_EQ((dos >> 21) & 15, 6u);
    EXPECT_EQ((dos >> 16) & 31, 14u);
    // Seconds are stored halved: 31 gives 15, which reads back as 30, one second before when.
    EXPECT_EQ(dos & 31, 15u);
    EXPECT_EQ(CRarWriter::FromDosTime(dos), when - 1);
    EXPECT_EQ(CRarWriter::DosTime(0) >> 25, 0u);  // before 1980: the earliest DOS time
}

}  // namespace
