#pragma once
// Reader of RAR 2.0 archives held in memory: the header walk, the listing, name lookup that
// ignores letter case and the kind of separator, and extraction of stored and compressed entries
// (LZ and multimedia coders, solid or not) with CRC-32 verification.
//
// The reader never writes files and never logs: every failure is a refusal with its reason, and
// the caller decides what to tell whom.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/archive/MemoryBlock.h"
#include "platform/Parsed.h"

class CRarDecoder;

// One file header of the archive, in archive order.
struct TRarEntry {
    std::string name;         // the stored 8-bit name up to its first zero byte, "\" separators
    std::string unicodeName;  // UTF-8 form of the name when the header carries one, else empty
    uint16_t headCrc = 0;
    uint16_t flags = 0;
    uint16_t headSize = 0;
    uint16_t nameSize = 0;
    uint32_t packSize = 0;
    uint32_t unpSize = 0;
    uint8_t hostOS = 0;
    uint32_t fileCrc = 0;
    uint32_t fileTime = 0;  // MS-DOS date and time
    uint8_t unpVer = 0;
    uint8_t method = 0;
    uint32_t attributes = 0;

    uint64_t headerOffset = 0;
    uint64_t dataOffset = 0;
    bool dataComplete = false;  // the packed data lies wholly inside the archive
    bool headerCrcOk = false;   // HEAD_CRC matches the fixed fields and the name

    bool IsFolder() const;
    bool IsEncrypted() const;
    bool ContinuesSolid() const;
    bool IsStored() const;
    bool IsSplit() const;
    // The name to show a person: the UTF-8 form when there is one.
    const std::string& DisplayName() const { return unicodeName.empty() ? name : unicodeName; }
};

class CRarArchive {
public:
    // The bytes stay owned by the caller and must outlive the object.
    explicit CRarArchive(ByteSpan bytes);
    ~CRarArchive();
    CRarArchive(const CRarArchive&) = delete;
    CRarArchive& operator=(const CRarArchive&) = delete;

    // Checks the marker and the main header and walks every block. Refuses data that is no
    // RAR 2.0 archive. A walk cut short by a damaged block still succeeds with the entries found
    // before it; WalkProblem() then says what stopped it.
    Parsed<> Open();

    const std::vector<TRarEntry>& Entries() const { return entries_; }
    bool IsSolid() const { return solid_; }
    uint16_t MainFlags() const { return mainFlags_; }
    const std::string& WalkProblem() const { return walkProblem_; }

    // Index of the first entry whose name matches (NamesMatch), or -1.
    int Find(const std::string& name) const;

    // The unpacked bytes of an entry, verified against its CRC-32. A folder gives an empty block.
    // In a solid archive the entries before it are decoded as well; extracting entries in
    // archive order reuses that work.
    Parsed<TMemoryBlock> Extract(size_t index);
    Parsed<TMemoryBlock> Extract(const std::string& name);

    // Like Extract, but a stored entry is checked and handed out where it lies in the archive
    // instead of being copied; compressed entries are decoded into `storage`. The view lasts as
    // long as the archive bytes and `storage` do.
    Parsed<ByteSpan> View(size_t index, TMemoryBlock& storage);

    // Archive names match when they are equal after cutting both to 512 characters, replacing
    // "\" and "/" by "_" and converting to upper case: case and separators never matter.
    static bool NamesMatch(const std::string& requested, const std::string& entryName);

private:
    // The private steps keep their reason in error_ for the public calls to hand out.
    bool Fail(const std::string& reason);
    void Walk(size_t position);
    bool CheckDecodable(const TRarEntry& entry);
    bool DecodeEntry(size_t index, uint8_t* output);
    bool CheckCrc(const TRarEntry& entry, const uint8_t* data, size_t size);

    const uint8_t* data_;
    size_t size_;
    bool opened_ = false;
    uint16_t mainFlags_ = 0;
    bool solid_ = false;
    std::vector<TRarEntry> entries_;
    std::string walkProblem_;
    std::string error_;

    std::unique_ptr<CRarDecoder> decoder_;
    // The entry whose end state the decoder holds, -1 when none.
    long decodedUpTo_ = -1;
};
