/*
 * Reads RAR 2.0 archives held in memory. Open checks the marker and main header, then walks every
 * block to collect file entries with their offsets. Find matches names ignoring case and separator
 * kind. View and Extract check an entry, then hand out stored bytes directly or decode packed ones
 * through a CRarDecoder kept across calls. In a solid archive an entry depends on earlier ones, so
 * DecodeEntry replays the chain back to the last fresh start, resuming when the previous call left
 * the decoder inside that chain. Each extracted entry is checked against its stored CRC-32.
 */
#include "media/archive/RarArchive.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "media/archive/Crc32.h"
#include "media/archive/RarDecoder.h"
#include "media/archive/RarFormat.h"

using namespace rar;

// A directory is marked by the dictionary bits all equalling kFileDirectory, not by a single flag
// bit.
bool TRarEntry::IsFolder() const { return (flags & kFileDictionaryMask) == kFileDirectory; }
bool TRarEntry::IsEncrypted() const { return (flags & kFileEncrypted) != 0; }
bool TRarEntry::ContinuesSolid() const { return (flags & kFileSolid) != 0; }
bool TRarEntry::IsStored() const { return method == kMethodStored; }
// An entry split before or after counts, since either part lives in another volume.
bool TRarEntry::IsSplit() const { return (flags & (kFileSplitBefore | kFileSplitAfter)) != 0; }

namespace {

void AppendUtf8(std::string& out, uint32_t c)
{
    // For example, 0xE9 encodes as C3 A9 and 0x20AC as E2 82 AC.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Headers with flag 0x0200 carry, after the 8-bit name and a zero byte, the name in UTF-16
// squeezed against the 8-bit one: a high byte shared by most characters, then per character
// two flag bits choosing a low byte alone, a low byte with the shared high byte, a full pair, or
// a run copied from the 8-bit name (optionally shifted by a correction).
std::string DecodeUnicodeName(const std::string& plain, const uint8_t* encoded, size_t size)
{
    constexpr size_t kMaxCharacters = 1024;
    std::vector<uint32_t> units;
    // This guard keeps encoded[0] below from being read out of range.
    if (size == 0) {
        return {};
    }
    const uint32_t high = uint32_t(encoded[0]) << 8;
    size_t pos = 1;
    unsigned flags = 0;
    int flagBits = 0;
    // kMaxCharacters bounds the output whatever the input holds.
    while (pos < size && units.size() < kMaxCharacters) {
        // Each flags byte serves four operations, top two bits first; the shift at the end of the
        // loop brings the next pair up.
        if (flagBits == 0) {
            flags = encoded[pos++];
            flagBits = 8;
        }
        switch (flags >> 6) {
        case 0:
            // A truncated stream makes the whole Unicode name empty rather than partly decoded.
            if (pos >= size) {
                return {};
            }
            units.push_back(encoded[pos++]);
            break;
        case 1:
            if (pos >= size) {
                return {};
            }
            units.push_back(encoded[pos++] | high);
            break;
        case 2:
            if (pos + 1 >= size) {
                return {};
            }
            // The full pair is little-endian: low byte first.
            units.push_back(encoded[pos] | uint32_t(encoded[pos + 1]) << 8);
            pos += 2;
            break;
        default: {
            if (pos >= size) {
                return {};
            }
            unsigned length = encoded[pos++];
            bool corrected = (length & 0x80) != 0;
            unsigned correction = 0;
            if (corrected) {
                if (pos >= size) {
                    return {};
                }
                correction = encoded[pos++];
            }
            // The run copies from the same positions in the 8-bit name. For example, length byte
            // 0x83 with correction 0x10 copies 3 + 2 = 5 characters, each a plain byte plus 0x10
            // modulo 256, combined with the shared high byte. A copy past the end of the plain
            // name empties the result.
            for (length = (length & 0x7F) + 2; length > 0 && units.size() < kMaxCharacters; --length) {
                size_t at = units.size();
                if (at >= plain.size()) {
                    return {};
                }
                uint32_t c = uint8_t(plain[at]);
                units.push_back(corrected ? (((c + correction) & 0xFF) | high) : c);
            }
            break;
        }
        }
        flags = (flags << 2) & 0xFF;
        flagBits -= 2;
    }
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t c = units[i];
        // A zero unit ends the name.
        if (c == 0) {
            break;
        }
        // A high and low surrogate pair combine into one code point; for example, D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate becomes U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string MatchKey(const std::string& name)
{
    constexpr size_t kMatchedLength = 512;
    // Only the first 512 characters count, so names that differ only beyond them match. For
    // example, "data/Editor\cam.emd" gives "DATA_EDITOR_CAM.EMD".
    std::string key = name.substr(0, std::min(name.size(), kMatchedLength));
    for (char& c : key) {
        if (c == '\\' || c == '/') {
            c = '_';
        } else {
            // The cast to unsigned char keeps bytes above 0x7F from reaching toupper as negative
            // values.
            c = char(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return key;
}

std::string Hex32(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

// Entries that the decoder never sees: they do not touch a solid archive's state either.
bool PassesDecoder(const TRarEntry& entry) { return !entry.IsFolder() && !entry.IsStored() && entry.unpSize > 0; }

}  // namespace

// A null span gets size 0, which Open then refuses for lacking a marker.
CRarArchive::CRarArchive(ByteSpan bytes) : data_(bytes.data()), size_(bytes.data() ? bytes.size() : 0) {}

CRarArchive::~CRarArchive() = default;

// Fail stores the reason in error_ and returns false, so checks can end with return Fail(...).
bool CRarArchive::Fail(const std::string& reason)
{
    error_ = reason;
    return false;
}

bool CRarArchive::NamesMatch(const std::string& requested, const std::string& entryName)
{
    return MatchKey(requested) == MatchKey(entryName);
}

Parsed<> CRarArchive::Open()
{
    // All state is reset so an archive can be opened again. Setting decodedUpTo_ to -1 makes the
    // next solid decode start from its chain's beginning.
    opened_ = false;
    entries_.clear();
    walkProblem_.clear();
    error_.clear();
    decodedUpTo_ = -1;
    // The RAR 1.4 marker is tested first so its refusal gives a more precise reason than "no
    // marker".
    if (size_ >= sizeof kOldMarker && std::memcmp(data_, kOldMarker, sizeof kOldMarker) == 0) {
        return Refuse("a RAR 1.4 archive (old marker); only RAR 2.0 archives are read");
    }
    if (size_ < sizeof kMarker || std::memcmp(data_, kMarker, sizeof kMarker) != 0) {
        return Refuse("not a RAR 2.0 archive (no marker block)");
    }
    size_t pos = sizeof kMarker;
    // size_ - pos cannot wrap, since the marker check above ensured size_ is at least pos. The
    // block type sits at byte 2.
    if (size_ - pos < kMainHeaderSize || data_[pos + 2] != kMainHeader) {
        return Refuse("no main header after the marker");
    }
    mainFlags_ = Read16(data_ + pos + 3);
    uint16_t headSize = Read16(data_ + pos + 5);
    // A size below the fixed header would make the walk start inside the main header.
    if (headSize < kMainHeaderSize) {
        return Refuse("damaged main header");
    }
    solid_ = (mainFlags_ & kMainSolid) != 0;
    opened_ = true;
    // Damage found by the walk does not fail Open. It returns success with the entries read so far
    // and keeps the reason in walkProblem_.
    Walk(pos + headSize);
    return {};
}

void CRarArchive::Walk(size_t position)
{
    // pos is 64-bit so that pos + headSize + dataSize, with dataSize up to 4 GiB, cannot wrap
    // where size_t is 32 bits.
    uint64_t pos = position;
    char where[64];
    while (pos < size_) {
        std::snprintf(where, sizeof where, " at offset %llu", static_cast<unsigned long long>(pos));
        if (size_ - pos < kBlockHeaderSize) {
            walkProblem_ = std::string("the archive ends inside a block header") + where;
            return;
        }
        const uint8_t* block = data_ + pos;
        uint8_t type = block[2];
        uint16_t flags = Read16(block + 3);
        uint16_t headSize = Read16(block + 5);
        // A header size of at least kBlockHeaderSize also guarantees that pos grows each round, so
        // the loop ends.
        if (headSize < kBlockHeaderSize) {
            walkProblem_ = std::string("damaged block header") + where;
            return;
        }
        if (headSize > size_ - pos) {
            walkProblem_ = std::string("the archive ends inside a block header") + where;
            return;
        }
        if (type == kEndOfArchive) {
            return;
        }
        uint64_t dataSize = 0;
        if (type == kFileHeader) {
            if (headSize < kFileHeaderSize) {
                walkProblem_ = std::string("damaged file header") + where;
                return;
            }
            TRarEntry entry;
            entry.headCrc = Read16(block);
            entry.flags = flags;
            entry.headSize = headSize;
            entry.packSize = Read32(block + 7);
            entry.unpSize = Read32(block + 11);
            entry.hostOS = block[15];
            entry.fileCrc = Read32(block + 16);
            entry.fileTime = Read32(block + 20);
            entry.unpVer = block[24];
            entry.method = block[25];
            entry.nameSize = Read16(block + 26);
            entry.attributes = Read32(block + 28);
            // The name must fit inside the header's own size, so reading it never leaves the
            // header.
            if (entry.nameSize > headSize - kFileHeaderSize) {
                walkProblem_ = std::string("file header with a name longer than the header") + where;
                return;
            }
            const char* name = reinterpret_cast<const char*>(block + kFileHeaderSize);
            // The 8-bit name ends at its first zero byte or at nameSize, whichever comes first.
            size_t plainLength = strnlen(name, entry.nameSize);
            entry.name.assign(name, plainLength);
            // A Unicode part exists only when at least one byte follows the 8-bit name and its
            // zero.
            if ((flags & kFileUnicodeName) != 0 && plainLength + 1 < entry.nameSize) {
                entry.unicodeName = DecodeUnicodeName(entry.name, block + kFileHeaderSize + plainLength + 1,
                                                      entry.nameSize - plainLength - 1);
            }
            // Comments inside the header are not covered by its CRC.
            entry.headerCrcOk = (Crc32(block + 2, kFileHeaderSize - 2 + entry.nameSize) & 0xFFFF) == entry.headCrc;
            dataSize = entry.packSize;
            entry.headerOffset = pos;
            entry.dataOffset = pos + headSize;
            // An entry whose data runs past the end is still listed, and CheckDecodable refuses it
            // later. pos then passes size_, so the walk ends.
            entry.dataComplete = entry.dataOffset + dataSize <= size_;
            entries_.push_back(std::move(entry));
        } else if ((flags & kLongBlock) != 0) {
            if (headSize < kBlockHeaderSize + 4) {
                walkProblem_ = std::string("damaged block header") + where;
                return;
            }
            // Other long blocks carry their data size at byte 7. Blocks without kLongBlock consist
            // of the header alone.
            dataSize = Read32(block + 7);
        }
        // Sub-blocks (0x77 and up: owner data, recovery records, comments) are walked past.
        pos += headSize + dataSize;
    }
}

int CRarArchive::Find(const std::string& name) const
{
    // The key is computed once, while each entry's key is rebuilt per call. The first match wins,
    // so among duplicates the earliest entry is returned.
    std::string key = MatchKey(name);
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (MatchKey(entries_[i].name) == key) {
            return int(i);
        }
    }
    return -1;
}

bool CRarArchive::CheckDecodable(const TRarEntry& entry)
{
    const std::string& name = entry.DisplayName();
    if (entry.IsEncrypted()) {
        return Fail("\"" + name + "\": encrypted; passwords are not supported");
    }
    if (entry.IsSplit()) {
        return Fail("\"" + name + "\": split across volumes; multi-volume archives are not supported");
    }
    // Stored entries pass with any version from kOldestUnpackVersion to kUnpackVersion, while
    // packed entries must equal kUnpackVersion, as checked below.
    if (entry.unpVer < kOldestUnpackVersion || entry.unpVer > kUnpackVersion) {
        return Fail("\"" + name + "\": needs unpack version " + std::to_string(entry.unpVer) +
                    "; only versions 13 to 20 are read");
    }
    if (!entry.dataComplete) {
        return Fail("\"" + name + "\": the archive ends inside its packed data");
    }
    if (entry.IsStored()) {
        // packSize may exceed unpSize; only the first unpSize bytes are used.
        if (entry.packSize < entry.unpSize) {
            return Fail("\"" + name + "\": stored data is shorter than the entry");
        }
        return true;
    }
    if (entry.unpVer != kUnpackVersion) {
        return Fail("\"" + name + "\": packed with the RAR 1.5 coder (unpack version " + std::to_string(entry.unpVer) +
                    "), which is not supported");
    }
    // Each packed bit yields at most kMaxBytesPerBit bytes. This check runs in 64 bits and turns
    // away headers that claim huge sizes before View allocates unpSize bytes. For example, 100
    // packed bytes allow at most 800 × kMaxBytesPerBit bytes.
    if (uint64_t(entry.unpSize) > uint64_t(entry.packSize) * 8 * CRarDecoder::kMaxBytesPerBit) {
        return Fail("\"" + name + "\": its size cannot come from so little packed data");
    }
    return true;
}

bool CRarArchive::DecodeEntry(size_t index, uint8_t* output)
{
    // The decoder is created for the first packed entry and kept, together with its window, for
    // later ones.
    if (!decoder_) {
        decoder_ = std::make_unique<CRarDecoder>();
    }
    if (!decoder_->Valid()) {
        // The decoder is dropped here so that a later call tries the allocation again.
        decoder_.reset();
        return Fail("out of memory for the decoding window");
    }
    const TRarEntry& target = entries_[index];
    const bool chained = solid_ && target.ContinuesSolid();

    // A solid entry needs the state left by the entries before it, back to the last one that
    // started afresh.
    size_t first = index;
    if (chained) {
        // For example, suppose entry 0 is packed fresh, entry 1 is stored, and entries 2 and 3 are
        // packed solid. Extracting 3 scans entry 2, skips entry 1 and stops at entry 0, so first
        // is 0.
        for (size_t j = index; j-- > 0;) {
            if (!PassesDecoder(entries_[j])) {
                continue;
            }
            first = j;
            if (!entries_[j].ContinuesSolid()) {
                break;
            }
        }
    }
    size_t next = first;
    // Decoding resumes when the last call ended inside this chain before `index`, so extracting 2
    // and then 3 decodes only 3. In every other case the decoder starts from a clean state at
    // `first`.
    if (chained && decodedUpTo_ >= long(first) && decodedUpTo_ < long(index)) {
        next = size_t(decodedUpTo_) + 1;
    } else {
        decoder_->Reset();
    }
    // The marker is cleared before decoding, so a failure part way through makes the next call
    // reset the decoder instead of trusting its state.
    decodedUpTo_ = -1;

    for (size_t j = next; j <= index; ++j) {
        const TRarEntry& entry = entries_[j];
        if (j != index && !PassesDecoder(entry)) {
            continue;
        }
        // View has already checked the target entry. Earlier entries are checked here, and the
        // error_ text they leave is appended to the target's message.
        if (j != index && !CheckDecodable(entry)) {
            return Fail("\"" + target.DisplayName() + "\": depends on an earlier entry of the solid archive, and " +
                        error_);
        }
        // Earlier entries get a null output: they are decoded only to build up the decoder's
        // state.
        bool ok = decoder_->Decode(data_ + entry.dataOffset, entry.packSize, entry.unpSize, entry.ContinuesSolid(),
                                   j == index ? output : nullptr);
        if (!ok) {
            std::string reason = "\"" + entry.DisplayName() + "\": " + decoder_->Error();
            return Fail(j == index ? reason
                                   : "\"" + target.DisplayName() +
                                         "\": depends on an earlier entry of the solid archive, and " + reason);
        }
    }
    decodedUpTo_ = long(index);
    return true;
}

bool CRarArchive::CheckCrc(const TRarEntry& entry, const uint8_t* data, size_t size)
{
    uint32_t crc = Crc32(data, size);
    if (crc != entry.fileCrc) {
        return Fail("\"" + entry.DisplayName() + "\": CRC mismatch (stored " + Hex32(entry.fileCrc) + ", data " +
                    Hex32(crc) + ")");
    }
    return true;
}

Parsed<ByteSpan> CRarArchive::View(size_t index, TMemoryBlock& storage)
{
    // Both storage and error_ are cleared first, so on every path storage holds either nothing or
    // the returned bytes.
    storage.Clear();
    error_.clear();
    if (!opened_) {
        return Refuse("the archive is not open");
    }
    if (index >= entries_.size()) {
        return Refuse("no such entry");
    }
    const TRarEntry& entry = entries_[index];
    if (entry.IsFolder()) {
        // A folder gets a valid zero-length block, so it reads as an empty success rather than a
        // failure.
        storage.Allocate(0);
        return ByteSpan(storage.Data(), 0);
    }
    if (!CheckDecodable(entry)) {
        return Refuse(error_);
    }
    if (entry.IsStored()) {
        // A stored entry's CRC covers unpSize bytes straight from the archive. The returned span
        // points into the archive bytes, and storage stays empty.
        if (!CheckCrc(entry, data_ + entry.dataOffset, entry.unpSize)) {
            return Refuse(error_);
        }
        return ByteSpan(data_ + entry.dataOffset, entry.unpSize);
    }
    if (!storage.Allocate(entry.unpSize)) {
        return Refuse("\"" + entry.DisplayName() + "\": out of memory for " + std::to_string(entry.unpSize) + " bytes");
    }
    // An empty packed entry skips the decoder but still has its CRC checked, which for zero bytes
    // must be 0.
    if ((entry.unpSize > 0 && !DecodeEntry(index, storage.Data())) ||
        !CheckCrc(entry, storage.Data(), storage.Size())) {
        storage.Clear();
        return Refuse(error_);
    }
    return ByteSpan(storage.Data(), storage.Size());
}

Parsed<TMemoryBlock> CRarArchive::Extract(size_t index)
{
    TMemoryBlock output;
    Parsed<ByteSpan> view = View(index, output);
    if (!view) {
        return Refuse(view.Reason());
    }
    // A stored entry comes back as a span into the archive, so its bytes are copied to give the
    // caller a block they own in every case. Folders and decoded entries already live in `output`.
    if (view->data() != output.Data()) {
        if (!output.Allocate(view->size())) {
            return Refuse("\"" + entries_[index].DisplayName() + "\": out of memory for " +
                          std::to_string(view->size()) + " bytes");
        }
        std::memcpy(output.Data(), view->data(), view->size());
    }
    return output;
}

Parsed<TMemoryBlock> CRarArchive::Extract(const std::string& name)
{
    // This check runs before Find because an unopened archive has no entries, and the lookup would
    // otherwise report a missing name.
    if (!opened_) {
        return Refuse("the archive is not open");
    }
    int index = Find(name);
    if (index < 0) {
        return Refuse("no entry \"" + name + "\"");
    }
    return Extract(size_t(index));
}
