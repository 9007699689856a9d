// The CRC-32 that ZIP entries carry (zlib's crc32), computed with the
// processor's carry-less multiplication where it has one: several times
// faster than the table-driven one, which was a large share of inflating a
// big entry.
#pragma once

#include <cstddef>
#include <cstdint>

// Continues `crc` (0 before the first byte) over `size` bytes at `data`;
// the same value as zlib's crc32(crc, data, size).
uint32_t ZipCrc32(uint32_t crc, const unsigned char* data, std::size_t size);
