// The RAR 2.0 decoder on input of the test coder: every LZ symbol kind, the multimedia coder with
// 1 to 4 channels, switches between them, solid entries and their chains. Each archive is first
// read back by unar, so the input is known to be what RAR 2.0 means, not just what we think.

#include <gtest/gtest.h>

#include <filesystem>

#include "Accepted.h"
#include "MediaTestSupport.h"
#include "RarTestEncoder.h"
#include "TempWorkingDirectory.h"
#include "media/archive/Crc32.h"
#include "media/archive/RarArchive.h"
#include "media/archive/RarFormat.h"
#include "media/archive/RarWriter.h"

namespace {

using Segments = std::vector<CRarTestEncoder::Segment>;

// One entry to pack: data holds the plain bytes, and segments split it for the test encoder as
// {length, channels}. In these tests 0 channels is used for LZ data and 1 to 4 for the multimedia
// coder. solid is passed to both the encoder and the writer.
struct CodedEntry {
    std::string name;
    std::vector<uint8_t> data;
    Segments segments;  // empty: a stored entry
    bool solid = false;
};

// Packs the entries in order with one shared encoder, so a solid entry goes on from where the
// previous Encode call stopped. The CRC is taken over the plain data before packing. Entries
// without segments go in stored, through AddFile. solidArchive goes to the writer, and each packed
// entry also passes its own solid bit.
std::vector<uint8_t> Pack(const std::vector<CodedEntry>& entries, CRarTestEncoder& encoder, bool solidArchive)
{
    std::vector<uint8_t> archive;
    CRarWriter writer(MemorySink(archive), solidArchive);
    const uint32_t when = CRarWriter::DosTime(1000000000);
    for (const CodedEntry& e : entries) {
        uint32_t crc = Crc32(e.data.data(), e.data.size());
        if (e.segments.empty()) {
            writer.AddFile(e.name, e.data.data(), e.data.size(), when);
        } else {
            std::vector<uint8_t> packed = encoder.Encode(e.data, e.segments, e.solid);
            writer.AddPackedFile(e.name, packed.data(), packed.size(), uint32_t(e.data.size()), crc, 0x35, e.solid,
                                 when);
        }
    }
    // Ok() is checked once after every Add call, so a failure in any of them shows up here; the
    // bytes are still returned and decoded.
    EXPECT_TRUE(writer.Ok());
    return archive;
}

// Checks the reader's own decoder. The archive must open and list exactly one entry per
// CodedEntry, and each extracted buffer must equal the data at the same position. Extraction
// errors are reported one by one as failures, and the comparison still runs.
void ExpectDecodes(const std::vector<uint8_t>& archiveBytes, const std::vector<CodedEntry>& entries)
{
    CRarArchive archive(archiveBytes);
    ASSERT_TRUE(Accepted(archive.Open()));
    ASSERT_EQ(archive.Entries().size(), entries.size());
    std::vector<std::string> errors;
    std::vector<std::vector<uint8_t>> got = ExtractAll(archive, &errors);
    for (const std::string& e : errors) {
        ADD_FAILURE() << e;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_TRUE(got[i] == entries[i].data) << entries[i].name;
    }
}

// unar's reading of the archive must be the data we coded.
void ExpectUnarAgrees(const std::vector<uint8_t>& archiveBytes, const std::vector<CodedEntry>& entries)
{
    // Without unar this helper skips. Every test calls it after ExpectDecodes, so the reader's own
    // check has already run by then.
    if (!ProgramAvailable("unar")) {
        GTEST_SKIP() << "unar is not installed (Debian package unar); the outside check is skipped";
    }
    // unar writes files, so it runs in a fresh temporary folder. Each entry is looked for under
    // "out/" by its name, so the names used here are plain relative paths.
    TempWorkingDirectory folder;
    WriteBytes("coded.rar", archiveBytes);
    std::string log;
    ASSERT_TRUE(UnarExtract("coded.rar", "out", log)) << log;
    for (const CodedEntry& e : entries) {
        EXPECT_TRUE(ReadBytes("out/" + e.name) == e.data) << "unar reads " << e.name << " differently";
    }
}

// Joins the parts in order. The tests give segment lengths in that same order, so segment
// boundaries fall exactly at the joins.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

TEST(RarCoder, LzStreamWithEverySymbolKindDecodes)
{
    // Over 1 MiB, so the window wraps and matches reach back 0x40000 and more.
    CRarTestEncoder encoder;
    // A token limit per block makes the encoder start new blocks within the 1.3 MB stream;
    // tableSwitches below checks that tables did change.
    encoder.options.tokensPerBlock = 20000;
    std::vector<CodedEntry> entries = {{"lz.bin", MakeLzTestData(1300000, 1), {}, false}};
    // A single segment covering all the data with 0 channels sends the whole entry through the LZ
    // coder.
    entries[0].segments = {{entries[0].data.size(), 0}};
    std::vector<uint8_t> archive = Pack(entries, encoder, false);
    // Each counter must be nonzero, or the decode check below would not cover that symbol kind.
    const CRarTestEncoder::Usage& used = encoder.Used();
    ASSERT_GT(used.literals, 0u);
    ASSERT_GT(used.matches, 0u);
    ASSERT_GT(used.farMatches, 0u);
    ASSERT_GT(used.repeats, 0u);
    ASSERT_GT(used.recent, 0u);
    ASSERT_GT(used.shortMatches, 0u);
    ASSERT_GT(used.tableSwitches, 0u);

    ExpectDecodes(archive, entries);
    ExpectUnarAgrees(archive, entries);
}

TEST(RarCoder, AudioStreamsOfOneToFourChannelsDecode)
{
    // Each channel count gets a fresh encoder and archive, and SCOPED_TRACE tags any failure with
    // the count. The segment's channel count equals the one the data was made with.
    for (unsigned channels = 1; channels <= 4; ++channels) {
        SCOPED_TRACE(channels);
        CRarTestEncoder encoder;
        encoder.options.tokensPerBlock = 7000;  // tables change in mid-stream
        std::vector<CodedEntry> entries = {{"audio.raw", MakeAudioTestData(6000, channels, channels), {}, false}};
        entries[0].segments = {{entries[0].data.size(), channels}};
        std::vector<uint8_t> archive = Pack(entries, encoder, false);
        ExpectDecodes(archive, entries);
        ExpectUnarAgrees(archive, entries);
    }
}

TEST(RarCoder, OneEntrySwitchesBetweenLzAndAudio)
{
    CRarTestEncoder encoder;
    std::vector<uint8_t> a = MakeLzTestData(30000, 5), b = MakeAudioTestData(4000, 3, 6), c = MakeLzTestData(9000, 7),
                         d = MakeAudioTestData(3000, 4, 8), e = MakeAudioTestData(2000, 1, 9);
    std::vector<CodedEntry> entries = {{"mixed.bin", Concat({a, b, c, d, e}), {}, false}};
    // Five segments, in the order Concat joined them: LZ, 3 channels, LZ, 4 channels, then 1
    // channel. The coder therefore switches mode four times within one entry, the last time
    // straight from one channel count to another.
    entries[0].segments = {{a.size(), 0}, {b.size(), 3}, {c.size(), 0}, {d.size(), 4}, {e.size(), 1}};
    std::vector<uint8_t> archive = Pack(entries, encoder, false);
    ExpectDecodes(archive, entries);
    ExpectUnarAgrees(archive, entries);
}

// `plainEntries` puts a folder and a stored entry into the chain, which must not disturb it.
std::vector<CodedEntry> SolidChain(bool plainEntries)
{
    std::vector<CodedEntry> entries;
    std::vector<uint8_t> text = MakeLzTestData(200000, 21);
    // The first entry starts the chain, so it is not solid.
    entries.push_back({"first.txt", text, {{text.size(), 0}}, false});
    // The second entry repeats much of the first: its matches reach into the previous entry.
    std::vector<uint8_t> again(text.begin() + 1000, text.begin() + 60000);
    // again holds bytes 1000 to 59999 of text, 59000 bytes in all.
    entries.push_back({"again.txt", again, {{again.size(), 0}}, true});
    // With plainEntries the indices are 0 first, 1 again, 2 folder, 3 stored, 4 sound, 5 more and
    // 6 tail. Without it, sound moves to 2 and the rest follow.
    if (plainEntries) {
        entries.push_back({"folder", {}, {}, false});
        entries.push_back({"stored.txt", Bytes("stored entries leave the solid state alone"), {}, false});
    }
    std::vector<uint8_t> sound = MakeAudioTestData(5000, 2, 22);
    entries.push_back({"sound.raw", sound, {{sound.size(), 2}}, true});
    std::vector<uint8_t> more = MakeAudioTestData(3000, 2, 23);
    entries.push_back({"more.raw", more, {{more.size(), 2}}, true});  // same mode: tables may carry over
    std::vector<uint8_t> tail = Concat({MakeLzTestData(5000, 24), MakeAudioTestData(1000, 4, 25)});
    // tail switches from LZ to 4-channel audio inside one solid entry.
    entries.push_back({"tail.bin", tail, {{5000, 0}, {4000, 4}}, true});
    return entries;
}

// Works like Pack, but always makes a solid archive and adds the entry named "folder" through
// AddFolder. Unlike Pack, it does not check writer.Ok().
std::vector<uint8_t> PackSolidChain(std::vector<CodedEntry>& entries, CRarTestEncoder& encoder)
{
    std::vector<uint8_t> archive;
    CRarWriter writer(MemorySink(archive), true);
    const uint32_t when = CRarWriter::DosTime(1000000000);
    for (CodedEntry& e : entries) {
        if (e.name == "folder") {
            writer.AddFolder(e.name, when);
        } else if (e.segments.empty()) {
            writer.AddFile(e.name, e.data.data(), e.data.size(), when);
        } else {
            std::vector<uint8_t> packed = encoder.Encode(e.data, e.segments, e.solid);
            writer.AddPackedFile(e.name, packed.data(), packed.size(), uint32_t(e.data.size()),
                                 Crc32(e.data.data(), e.data.size()), 0x35, e.solid, when);
        }
    }
    return archive;
}

TEST(RarCoder, SolidEntriesDecodeInAnyOrder)
{
    CRarTestEncoder encoder;
    encoder.options.codeEverySymbol = true;  // lets later entries go on with the tables they find
    std::vector<CodedEntry> entries = SolidChain(true);
    std::vector<uint8_t> bytes = PackSolidChain(entries, encoder);
    // reusedTables above zero shows that some entry went on with the tables of the one before it.
    ASSERT_GT(encoder.Used().reusedTables, 0u);
    ASSERT_GT(encoder.Used().tableSwitches, 0u);

    ExpectDecodes(bytes, entries);
    // Each order runs on a fresh archive: backwards, skipping (1, 6, 0, 4), a lone later entry (5,
    // more.raw, which follows first, again and sound in the chain) and repeats (4, 4, 6, 6). The
    // solid state must come out right whatever was or was not extracted before.
    const std::vector<std::vector<size_t>> orders = {{6, 5, 4, 3, 2, 1, 0}, {1, 6, 0, 4}, {5}, {4, 4, 6, 6}};
    for (const auto& order : orders) {
        CRarArchive archive(bytes);
        ASSERT_TRUE(archive.Open());
        for (size_t i : order) {
            Parsed<TMemoryBlock> out = archive.Extract(i);
            ASSERT_TRUE(out) << out.Reason();
            // Size and bytes are both compared. For the folder at index 2 the data is empty, so
            // only the size counts.
            EXPECT_TRUE(out->Size() == entries[i].data.size() &&
                        std::equal(entries[i].data.begin(), entries[i].data.end(), out->Data()))
                << entries[i].name;
        }
    }
}

TEST(RarCoder, UnarReadsTheSolidChainAlike)
{
    // unar loses its way at folders and stored entries inside a solid chain (unlike RAR's own
    // reader, which leaves the solid state alone for them), so its check runs without them.
    CRarTestEncoder encoder;
    encoder.options.codeEverySymbol = true;
    std::vector<CodedEntry> entries = SolidChain(false);
    std::vector<uint8_t> bytes = PackSolidChain(entries, encoder);
    ASSERT_GT(encoder.Used().reusedTables, 0u);
    ExpectDecodes(bytes, entries);
    ExpectUnarAgrees(bytes, entries);
}

TEST(RarCoder, SolidChainRestartsAtAnEntryWithoutTheSolidFlag)
{
    CRarTestEncoder encoder;
    std::vector<CodedEntry> entries = {
        {"a.txt", MakeLzTestData(20000, 31), {{20000, 0}}, false},
        {"b.txt", MakeLzTestData(20000, 32), {{20000, 0}}, true},
        {"c.txt", MakeLzTestData(20000, 33), {{20000, 0}}, false},
        {"d.txt", MakeLzTestData(20000, 34), {{20000, 0}}, true},
    };
    // A solid archive holding two chains: a then b, and c then d, because c has no solid flag.
    std::vector<uint8_t> bytes = Pack(entries, encoder, true);
    CRarArchive intact(bytes);
    ASSERT_TRUE(intact.Open());
    // Ruin the first entry's data: the second depends on it, the fourth only on the third.
    const TRarEntry& first = intact.Entries()[0];
    // The byte i * 37 wraps, e.g. i = 7 gives 259, stored as 3.
    for (size_t i = 0; i < first.packSize; ++i) {
        bytes[size_t(first.dataOffset) + i] = uint8_t(i * 37);
    }
    CRarArchive archive(bytes);
    ASSERT_TRUE(archive.Open());
    // d is extracted first. It depends only on c, so the ruined a must not affect it.
    Parsed<TMemoryBlock> out = archive.Extract(3);
    ASSERT_TRUE(out) << out.Reason();
    EXPECT_TRUE(std::equal(entries[3].data.begin(), entries[3].data.end(), out->Data()));
    // b goes on from a's state, so it fails, and the reason names b rather than a.
    out = archive.Extract(1);
    EXPECT_FALSE(out);
    EXPECT_NE(out.Reason().find("\"b.txt\""), std::string::npos) << out.Reason();
    // c restarts the chain and decodes even after b has failed.
    out = archive.Extract(2);
    ASSERT_TRUE(out) << out.Reason();
}

// Bits for hand-made streams.
class Bits {
public:
    // Appends the low count bits of value, highest first, filling each byte from its top bit down.
    // E.g. Put(5, 3) on an empty stream gives the byte 0xA0 (bits 1, 0, 1).
    Bits& Put(uint32_t value, unsigned count)
    {
        for (unsigned i = count; i-- > 0;) {
            if (used_ % 8 == 0) {
                bytes_.push_back(0);
            }
            bytes_.back() |= uint8_t(((value >> i) & 1) << (7 - used_ % 8));
            ++used_;
        }
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    // Counts the bits written so far, so used_ % 8 is the place of the next bit in the last byte,
    // and 0 means a new byte is needed.
    size_t used_ = 0;
};

// Wraps the packed bytes as the single non-solid entry "x", then overwrites byte 20 + 24. The
// first 20 bytes are the marker and main header, and the cases below expect that byte to be read
// as the entry's unpack version.
std::vector<uint8_t> WrapPacked(const std::vector<uint8_t>& packed, uint32_t size, uint32_t crc, uint8_t version = 20,
                                uint8_t method = 0x33)
{
    std::vector<uint8_t> archive;
    CRarWriter writer(MemorySink(archive));
    writer.AddPackedFile("x", packed.data(), packed.size(), size, crc, method, false, 0);
    archive[20 + 24] = version;
    return archive;
}

TEST(RarCoder, DamagedStreamsFailWithAReason)
{
    // Code-length code: symbols 0 and 16 get one-bit codes (0 and 1).
    Bits repeatFirst;
    // Two zero bits, then 19 lengths of four bits each: 1 for symbols 0 and 16, and 0 for the
    // rest.
    repeatFirst.Put(0, 2);
    for (unsigned s = 0; s < 19; ++s) {
        repeatFirst.Put(s == 0 || s == 16 ? 1 : 0, 4);
    }
    repeatFirst.Put(1, 1).Put(0, 2);  // "repeat the previous length" at the very first length

    CRarTestEncoder encoder;
    std::vector<uint8_t> text = MakeLzTestData(5000, 41);
    std::vector<uint8_t> packed = encoder.EncodeLz(text, false);
    // Half of the packed bytes, while the size passed below still asks for the whole text, so the
    // decoder runs out of input.
    std::vector<uint8_t> cut(packed.begin(), packed.begin() + ptrdiff_t(packed.size() / 2));
    const uint32_t crc = Crc32(text.data(), text.size());

    struct Case {
        const char* what;
        std::vector<uint8_t> archive;
        const char* reason;
    };
    // Each archive must open but fail to extract, with a reason containing the given text. "The
    // wrong size" is one byte less than the text, and the check that catches it is the CRC. The
    // last two cases replace the default version 20 with 15 and 29.
    const Case cases[] = {
        {"repeat before the first length", WrapPacked(repeatFirst.Bytes(), 10, 0), "repeats a length"},
        {"packed data cut in half", WrapPacked(cut, uint32_t(text.size()), crc), "ends early"},
        {"no packed data", WrapPacked({}, 10, 0), "cannot come from so little"},
        {"size far beyond what the data can give", WrapPacked(packed, 0xFFFFFFF0u, crc), "cannot come from so little"},
        {"the wrong size", WrapPacked(packed, uint32_t(text.size() - 1), crc), "CRC mismatch"},
        {"the RAR 1.5 coder", WrapPacked(packed, uint32_t(text.size()), crc, 15), "RAR 1.5 coder"},
        {"a later unpack version", WrapPacked(packed, uint32_t(text.size()), crc, 29), "unpack version 29"},
    };
    for (const Case& c : cases) {
        CRarArchive archive(c.archive);
        ASSERT_TRUE(archive.Open());
        Parsed<TMemoryBlock> out = archive.Extract(0);
        EXPECT_FALSE(out) << c.what;
        EXPECT_NE(out.Reason().find(c.reason), std::string::npos) << c.what << ": " << out.Reason();
    }
    // The same stream, whole and with the right size, decodes.
    std::vector<uint8_t> whole = WrapPacked(packed, uint32_t(text.size()), crc);
    CRarArchive archive(whole);
    ASSERT_TRUE(archive.Open());
    Parsed<TMemoryBlock> out = archive.Extract(0);
    EXPECT_TRUE(out) << out.Reason();
}

TEST(RarCoder, StoredEntriesOfOlderUnpackVersionsAreRead)
{
    std::vector<uint8_t> archive;
    CRarWriter writer(MemorySink(archive));
    const std::vector<uint8_t> text = Bytes("stored by RAR 1.5");
    writer.AddFile("old.txt", text.data(), text.size(), 0);
    // Version 15 is refused for packed data above. A stored entry needs no coder, so it must still
    // be read.
    archive[20 + 24] = 15;
    CRarArchive reader(archive);
    ASSERT_TRUE(reader.Open());
    Parsed<TMemoryBlock> out = reader.Extract(0);
    ASSERT_TRUE(out) << out.Reason();
    EXPECT_EQ(out->View(), "stored by RAR 1.5");
}

}  // namespace
