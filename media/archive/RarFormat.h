#pragma once
// Layout constants of RAR 2.0 archives, shared by the reader, the writer and the tools.

#include <cstddef>
#include <cstdint>

namespace rar {

constexpr uint8_t kMarker[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
// RAR 1.4 archives start with "RE~^"; they use another format altogether.
constexpr uint8_t kOldMarker[4] = {0x52, 0x45, 0x7E, 0x5E};

constexpr uint8_t kMainHeader = 0x73;
constexpr uint8_t kFileHeader = 0x74;
constexpr uint8_t kEndOfArchive = 0x7B;

constexpr size_t kBlockHeaderSize = 7;
constexpr size_t kMainHeaderSize = 13;
constexpr size_t kFileHeaderSize = 32;

// Main header flags.
constexpr uint16_t kMainVolume = 0x0001;
constexpr uint16_t kMainSolid = 0x0008;

// Block and file header flags.
constexpr uint16_t kFileSplitBefore = 0x0001;
constexpr uint16_t kFileSplitAfter = 0x0002;
constexpr uint16_t kFileEncrypted = 0x0004;
constexpr uint16_t kFileComment = 0x0008;
constexpr uint16_t kFileSolid = 0x0010;
constexpr uint16_t kFileDictionaryMask = 0x00E0;
constexpr uint16_t kFileDirectory = 0x00E0;
constexpr uint16_t kFileUnicodeName = 0x0200;
constexpr uint16_t kLongBlock = 0x8000;

constexpr uint8_t kMethodStored = 0x30;
constexpr uint8_t kUnpackVersion = 20;
constexpr uint8_t kOldestUnpackVersion = 13;

constexpr uint8_t kHostMsDos = 0;
constexpr uint8_t kHostUnix = 3;

constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kAttributeArchive = 0x20;

inline uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t Read32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void Write16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void Write32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = uint8_t(v >> (8 * i));
    }
}

}  // namespace rar
