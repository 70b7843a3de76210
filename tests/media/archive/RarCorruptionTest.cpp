// Damaged archives: cut short, bits flipped in headers and in packed data, packed data replaced
// by noise. Whatever the damage, the reader answers with the right bytes or a clean false: the
// archive sits at the very end of readable memory, so a read past its end stops the test.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "MediaTestSupport.h"
#include "media/archive/RarArchive.h"

namespace {

// Bytes placed so that the first byte after them is an unreadable page.
class GuardedBytes {
public:
    explicit GuardedBytes(const std::vector<uint8_t>& bytes)
    {
        page_ = size_t(::sysconf(_SC_PAGESIZE));
        size_t pages = (bytes.size() + page_ - 1) / page_ + 1;
        length_ = pages * page_;
        void* p = ::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            std::abort();
        }
        base_ = static_cast<uint8_t*>(p);
        ::mprotect(base_ + length_ - page_, page_, PROT_NONE);
        data_ = base_ + length_ - page_ - bytes.size();
        if (!bytes.empty()) {
            std::memcpy(data_, bytes.data(), bytes.size());
        }
        size_ = bytes.size();
    }
    ~GuardedBytes() { ::munmap(base_, length_); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    uint8_t* base_ = nullptr;
    uint8_t* data_ = nullptr;
    size_t length_ = 0;
    size_t page_ = 0;
    size_t size_ = 0;
};

struct Original {
    std::string file;
    std::vector<uint8_t> bytes;
    std::vector<TRarEntry> entries;
    std::vector<std::vector<uint8_t>> contents;  // empty where the entry never decodes
};

class RarCorruption : public testing::Test {
protected:
    void SetUp() override
    {
        std::string folder = FixtureFolder("rar");
        if (folder.empty()) {
            GTEST_SKIP() << "the shared RAR fixtures (../shared/fixtures/rar) are not present";
        }
        for (const char* file :
             {"BoatModernEnglish-audio-text-unpack20.rar", "BoatModernEnglish-regular-unpack20.rar", "Rar2.rar",
              "rar2-unix-owner.rar", "rar202-comment-nopsw.rar", "rar202-comment-psw.rar"}) {
            Original o;
            o.file = file;
            o.bytes = ReadBytes(folder + "/" + file);
            CRarArchive archive(o.bytes);
            ASSERT_TRUE(archive.Open());
            o.entries = archive.Entries();
            o.contents = ExtractAll(archive);
            originals_.push_back(std::move(o));
        }
    }

    // Reads every entry of a damaged copy: each one must fail or give exactly the bytes of an
    // entry of the intact archive. Returns how many entries came out.
    static size_t CheckDamaged(const Original& o, const std::vector<uint8_t>& damaged, const std::string& what)
    {
        GuardedBytes guarded(damaged);
        CRarArchive archive({guarded.Data(), guarded.Size()});
        if (Parsed<> opened = archive.Open(); !opened) {
            EXPECT_FALSE(opened.Reason().empty());
            return 0;
        }
        size_t decoded = 0;
        for (size_t i = 0; i < archive.Entries().size(); ++i) {
            Parsed<TMemoryBlock> out = archive.Extract(i);
            if (!out) {
                EXPECT_FALSE(out.Reason().empty());
                continue;
            }
            EXPECT_TRUE(out->Valid());
            ++decoded;
            // A flipped bit may rename an entry or turn it into a folder, but never changes bytes.
            bool known = false;
            for (size_t j = 0; j < o.contents.size() && !known; ++j) {
                known = o.contents[j].size() == out->Size() &&
                        std::equal(o.contents[j].begin(), o.contents[j].end(), out->Data());
            }
            EXPECT_TRUE(known) << o.file << ", " << what << ": \"" << archive.Entries()[i].name
                               << "\" decoded to bytes the intact archive never gives";
        }
        return decoded;
    }

    std::vector<Original> originals_;
};

TEST_F(RarCorruption, TruncatedArchivesGiveOnlyWholeEntries)
{
    for (const Original& o : originals_) {
        for (size_t cut = 0; cut < o.bytes.size(); cut += (cut < 256 || cut + 64 > o.bytes.size()) ? 1 : 61) {
            std::vector<uint8_t> damaged(o.bytes.begin(), o.bytes.begin() + ptrdiff_t(cut));
            CheckDamaged(o, damaged, "cut at " + std::to_string(cut));
        }
    }
}

TEST_F(RarCorruption, FlippedHeaderBitsNeverYieldWrongBytes)
{
    for (const Original& o : originals_) {
        std::vector<std::pair<size_t, size_t>> headers = {{0, 20}};  // marker and main header
        for (const TRarEntry& e : o.entries) {
            headers.push_back({size_t(e.headerOffset), size_t(e.dataOffset)});
        }
        for (auto [begin, end] : headers) {
            for (size_t at = begin; at < end && at < o.bytes.size(); ++at) {
                for (int bit = 0; bit < 8; ++bit) {
                    std::vector<uint8_t> damaged = o.bytes;
                    damaged[at] ^= uint8_t(1 << bit);
                    CheckDamaged(o, damaged, "bit " + std::to_string(bit) + " of byte " + std::to_string(at));
                }
            }
        }
    }
}

TEST_F(RarCorruption, FlippedBitsInPackedDataAreCaught)
{
    uint32_t seed = 12345;
    for (const Original& o : originals_) {
        for (const TRarEntry& e : o.entries) {
            if (e.packSize == 0) {
                continue;
            }
            for (int trial = 0; trial < 40; ++trial) {
                seed = seed * 1664525u + 1013904223u;
                size_t at = size_t(e.dataOffset) + (seed >> 8) % e.packSize;
                std::vector<uint8_t> damaged = o.bytes;
                damaged[at] ^= uint8_t(1 << ((seed >> 4) & 7));
                CheckDamaged(o, damaged, "packed byte " + std::to_string(at));
            }
        }
    }
}

TEST_F(RarCorruption, NoiseInPlaceOfPackedDataEndsCleanly)
{
    uint32_t seed = 777;
    for (const Original& o : originals_) {
        for (const TRarEntry& e : o.entries) {
            for (int trial = 0; trial < 8; ++trial) {
                std::vector<uint8_t> damaged = o.bytes;
                for (size_t i = 0; i < e.packSize; ++i) {
                    seed = seed * 1664525u + 1013904223u;
                    damaged[size_t(e.dataOffset) + i] = uint8_t(seed >> 24);
                }
                CheckDamaged(o, damaged, "noise in \"" + e.name + "\"");
            }
        }
    }
}

}  // namespace
