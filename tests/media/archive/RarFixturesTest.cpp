// Real RAR 2.0 archives made by WinRAR and RAR for Unix: the outside world's check of the
// reader, including its LZ and multimedia decoders.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Accepted.h"
#include "MediaTestSupport.h"
#include "media/archive/Crc32.h"
#include "media/archive/RarArchive.h"
#include "media/archive/RarWriter.h"

namespace {

// Every test here reads archives from the shared fixture folder. SetUp skips the test when
// FixtureFolder finds none, so Load only runs with folder_ set.
class RarFixtures : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = FixtureFolder("rar");
        if (folder_.empty()) {
            GTEST_SKIP() << "the shared RAR fixtures (../shared/fixtures/rar) are not present";
        }
    }
    std::vector<uint8_t> Load(const std::string& name) const { return ReadBytes(folder_ + "/" + name); }
    std::string folder_;
};

// Size and CRC-32 that an entry's extracted bytes must have.
struct ExpectedEntry {
    const char* name;
    uint32_t size;
    uint32_t crc;
};

struct FixtureCase {
    const char* file;
    std::vector<ExpectedEntry> entries;
};

// Built once, as a function-local static. rar202-comment-psw.rar is left out because its entries
// are encrypted and are tested on their own. The folders in Rar2.rar expect size 0 and CRC 0, the
// CRC-32 of no bytes.
const std::vector<FixtureCase>& DecodableFixtures()
{
    static const std::vector<FixtureCase> cases = {
        {"BoatModernEnglish-audio-text-unpack20.rar",
         {{"BoatModernEnglish.wav", 56464, 0x82d2ed89}, {"LICENSE.txt", 107, 0x8eaf20c4}}},
        {"BoatModernEnglish-regular-unpack20.rar",
         {{"BoatModernEnglish.wav", 56464, 0x82d2ed89}, {"LICENSE.txt", 107, 0x8eaf20c4}}},
        {"Rar2.rar",
         {{"exe", 0, 0},
          {"jpg", 0, 0},
          {"exe\\test.exe", 45056, 0xcfb109c8},
          {"jpg\\test.jpg", 40372, 0x088814e3},
          {"????.txt", 15498, 0x9bd160fa}}},
        {"rar2-unix-owner.rar", {{"file.txt", 4, 0x7e3265a8}}},
        {"rar202-comment-nopsw.rar", {{"FILE1.TXT", 7, 0x7a197dba}, {"FILE2.TXT", 7, 0x785fc3e3}}},
    };
    return cases;
}

TEST_F(RarFixtures, EveryEntryDecodesToItsSizeAndCrc)
{
    // Beyond the content, each archive must walk with no reported problem, list these entries in
    // this order with these names, and have every header CRC match.
    for (const FixtureCase& c : DecodableFixtures()) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> bytes = Load(c.file);
        CRarArchive archive(bytes);
        ASSERT_TRUE(Accepted(archive.Open()));
        EXPECT_EQ(archive.WalkProblem(), "");
        ASSERT_EQ(archive.Entries().size(), c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i) {
            const ExpectedEntry& e = c.entries[i];
            EXPECT_EQ(archive.Entries()[i].name, e.name);
            EXPECT_TRUE(archive.Entries()[i].headerCrcOk) << e.name;
            Parsed<TMemoryBlock> out = archive.Extract(i);
            ASSERT_TRUE(out) << out.Reason();
            EXPECT_EQ(out->Size(), e.size) << e.name;
            EXPECT_EQ(Crc32(out->Data(), out->Size()), e.crc) << e.name;
        }
    }
}

TEST_F(RarFixtures, LzAndAudioArchivesBothReproduceTheWaveFile)
{
    const std::vector<uint8_t> wave = Load("BoatModernEnglish.wav");
    ASSERT_EQ(wave.size(), 56464u);
    // Both archives must give the wave file byte for byte. The four-iterator std::equal also fails
    // when the lengths differ.
    for (const char* file : {"BoatModernEnglish-regular-unpack20.rar", "BoatModernEnglish-audio-text-unpack20.rar"}) {
        SCOPED_TRACE(file);
        std::vector<uint8_t> bytes = Load(file);
        CRarArchive archive(bytes);
        ASSERT_TRUE(archive.Open());
        Parsed<TMemoryBlock> out = archive.Extract("BoatModernEnglish.wav");
        ASSERT_TRUE(out) << out.Reason();
        EXPECT_TRUE(std::equal(wave.begin(), wave.end(), out->Data(), out->Data() + out->Size()));
    }
}

TEST_F(RarFixtures, EncryptedEntriesFailAndGiveNothing)
{
    std::vector<uint8_t> bytes = Load("rar202-comment-psw.rar");
    CRarArchive archive(bytes);
    ASSERT_TRUE(archive.Open());
    ASSERT_EQ(archive.Entries().size(), 2u);
    // Both entries carry the encrypted flag. Extraction must refuse them and name encryption in
    // the reason, rather than decode them.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(archive.Entries()[i].IsEncrypted());
        Parsed<TMemoryBlock> out = archive.Extract(i);
        EXPECT_FALSE(out);
        EXPECT_NE(out.Reason().find("encrypted"), std::string::npos) << out.Reason();
    }
}

TEST_F(RarFixtures, EncryptedDataDecodedAsIfPlainFailsCleanly)
{
    // What a reader that ignores the flag would do: run the decoder over enciphered bytes.
    std::vector<uint8_t> bytes = Load("rar202-comment-psw.rar");
    CRarArchive probe(bytes);
    ASSERT_TRUE(probe.Open());
    for (const TRarEntry& e : probe.Entries()) {
        // Byte 3 of a block header is the low byte of its flags. Clearing 0x04 removes the
        // encrypted flag, so the reader decodes the enciphered bytes as if they were plain.
        bytes[e.headerOffset + 3] &= uint8_t(~0x04);
    }
    CRarArchive archive(bytes);
    ASSERT_TRUE(archive.Open());
    for (size_t i = 0; i < archive.Entries().size(); ++i) {
        Parsed<TMemoryBlock> out = archive.Extract(i);
        EXPECT_FALSE(out);
        // The failed result still holds a block, and that block must report itself not valid.
        EXPECT_FALSE(out->Valid());
    }
}

TEST_F(RarFixtures, BlocksAfterAnEntryAreWalkedPastToTheNextEntry)
{
    // An owner sub-block (0x77) and a recovery record (0x78) follow file.txt; an entry appended
    // after them must still be found.
    std::vector<uint8_t> bytes = Load("rar2-unix-owner.rar");
    std::vector<uint8_t> extra;
    CRarWriter writer(MemorySink(extra));
    const std::vector<uint8_t> text = Bytes("after the recovery record");
    writer.AddFile("after.txt", text.data(), text.size(), CRarWriter::DosTime(0));
    // extra starts with the writer's own 20-byte marker and main header. Dropping them leaves one
    // file header and its data to append.
    bytes.insert(bytes.end(), extra.begin() + 20, extra.end());  // without marker and main header

    CRarArchive archive(bytes);
    ASSERT_TRUE(archive.Open());
    // No walk problem is allowed: the reader must step over both blocks by their sizes and still
    // reach after.txt.
    EXPECT_EQ(archive.WalkProblem(), "");
    ASSERT_EQ(archive.Entries().size(), 2u);
    Parsed<TMemoryBlock> out = archive.Extract("file.txt");
    ASSERT_TRUE(out) << out.Reason();
    out = archive.Extract("after.txt");
    ASSERT_TRUE(out) << out.Reason();
    EXPECT_EQ(out->View(), "after the recovery record");
}

// The fields of the reference listings (*.exp, written by another RAR reader).
struct ReferenceEntry {
    // These fields hold the numbers from the FILE:, flags= and os= lines. method is the bare digit
    // after meth=, which the listing test compares as 0x30 plus that digit.
    unsigned headSize = 0, dataSize = 0, flags = 0, host = 0, version = 0, method = 0, packed = 0, unpacked = 0;
    uint32_t crc = 0;
    std::string time, name;
};

// Reads the listing line by line. A "FILE:" line opens a new entry, lines before the first one are
// skipped, and later lines fill the newest entry according to their prefix. A line that matches no
// pattern is ignored.
std::vector<ReferenceEntry> ParseReference(const std::string& path)
{
    std::vector<ReferenceEntry> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        unsigned a = 0, b = 0;
        char text[64] = {};
        if (std::sscanf(line.c_str(), "FILE: hdrlen=%u datlen=%u", &a, &b) == 2) {
            entries.push_back({});
            entries.back().headSize = a;
            entries.back().dataSize = b;
        } else if (entries.empty()) {
            continue;
        } else if (std::sscanf(line.c_str(), "  flags=0x%x", &a) == 1) {
            entries.back().flags = a;
        } else if (line.find("  os=") == 0) {
            // One line carries os=, ver= and meth= with cmp= and dec=, so each part is scanned
            // from its own keyword onward.
            ReferenceEntry& e = entries.back();
            std::sscanf(line.c_str(), "  os=%u", &e.host);
            std::sscanf(line.substr(line.find("ver=")).c_str(), "ver=%u", &e.version);
            std::sscanf(line.substr(line.find("meth=")).c_str(), "meth=%u cmp=%u dec=%u", &e.method, &e.packed,
                        &e.unpacked);
        } else if (std::sscanf(line.c_str(), "  crc=0x%x", &a) == 1) {
            entries.back().crc = a;
            // The date text runs from just after "date_time=" (10 characters) to the end of the
            // line.
            size_t at = line.find("date_time=");
            if (at != std::string::npos) {
                entries.back().time = line.substr(at + 10);
            }
        } else if (std::sscanf(line.c_str(), "  name=%63s", text) == 1) {
            entries.back().name = text;
        }
    }
    return entries;
}

// Unpacks a DOS date and time: years since 1980 from bit 25 up, month in bits 21 to 24, day 16 to
// 20, hour 11 to 15, minute 5 to 10, and seconds halved in 0 to 4. E.g. 0x00210000 gives
// "1980-01-01 00:00:00".
std::string DosTimeText(uint32_t t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + (t >> 25), (t >> 21) & 15, (t >> 16) & 31,
                  (t >> 11) & 31, (t >> 5) & 63, (t & 31) * 2);
    return text;
}

TEST_F(RarFixtures, ListingAgreesWithTheReferenceListings)
{
    for (const char* file : {"rar2-unix-owner.rar", "rar202-comment-nopsw.rar", "rar202-comment-psw.rar"}) {
        SCOPED_TRACE(file);
        std::vector<ReferenceEntry> expected = ParseReference(folder_ + "/" + file + ".exp");
        ASSERT_FALSE(expected.empty());
        std::vector<uint8_t> bytes = Load(file);
        CRarArchive archive(bytes);
        ASSERT_TRUE(archive.Open());
        ASSERT_EQ(archive.Entries().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const TRarEntry& got = archive.Entries()[i];
            const ReferenceEntry& want = expected[i];
            EXPECT_EQ(got.headSize, want.headSize);
            EXPECT_EQ(got.packSize, want.dataSize);
            EXPECT_EQ(got.flags, want.flags);
            EXPECT_EQ(got.hostOS, want.host);
            EXPECT_EQ(got.unpVer, want.version);
            // The listing gives the method as a digit, while the header holds it offset by 0x30,
            // so meth=3 matches 0x33.
            EXPECT_EQ(got.method, 0x30 + want.method);
            EXPECT_EQ(got.unpSize, want.unpacked);
            EXPECT_EQ(got.fileCrc, want.crc);
            // The time is compared as text, so it must print exactly as the listing writes it.
            EXPECT_EQ(DosTimeText(got.fileTime), want.time);
            EXPECT_EQ(got.name, want.name);
        }
    }
}

TEST_F(RarFixtures, NamesAreFoundWhateverTheCaseAndSeparator)
{
    std::vector<uint8_t> bytes = Load("Rar2.rar");
    CRarArchive archive(bytes);
    ASSERT_TRUE(archive.Open());
    // Find ignores case and accepts '/' or, as "Exe_Test.exe" shows, '_' in place of '\\'. A hit
    // gives the entry's position; a partial path or a bare file name gives -1.
    const std::pair<const char*, int> cases[] = {
        {"exe\\test.exe", 2}, {"EXE\\TEST.EXE", 2}, {"exe/test.exe", 2}, {"Exe_Test.exe", 2},
        {"jpg", 1},           {"JPG", 1},           {"exe\\test", -1},   {"test.exe", -1},
    };
    for (auto [name, index] : cases) {
        EXPECT_EQ(archive.Find(name), index) << name;
    }
    // Extracting a folder succeeds and gives a valid, empty block.
    Parsed<TMemoryBlock> folder = archive.Extract("JPG");
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->Valid());
    EXPECT_EQ(folder->Size(), 0u);
}

TEST_F(RarFixtures, UnicodeNamesComeBesideTheEightBitOnes)
{
    std::vector<uint8_t> bytes = Load("Rar2.rar");
    CRarArchive archive(bytes);
    ASSERT_TRUE(archive.Open());
    // Entry 4 has an eight-bit name made of question marks and a separate UTF-8 name. DisplayName
    // prefers the UTF-8 name, and an entry without one, such as entry 2, has an empty unicodeName.
    const TRarEntry& e = archive.Entries()[4];
    EXPECT_EQ(e.name, "????.txt");
    EXPECT_EQ(e.unicodeName, "\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.txt");  // "тест.txt"
    EXPECT_EQ(e.DisplayName(), e.unicodeName);
    EXPECT_EQ(archive.Entries()[2].unicodeName, "");
}

}  // namespace
