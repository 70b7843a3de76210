#pragma once
// CRC-32 as archives and zip files use it (reflected polynomial 0xEDB88320, start value
// 0xFFFFFFFF, result complemented).

#include <cstddef>
#include <cstdint>

// The CRC of `size` bytes. Pass the result of a previous call as `crc` to continue over data
// that arrives in pieces; 0 starts afresh.
uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);
