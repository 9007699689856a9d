#include "package/zip_crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

// The folding path takes whole 16-byte blocks from 64 bytes on and leaves
// the rest to the table; every length and alignment around those edges,
// continued from a running value, must give zlib's result.
TEST(ZipCrc32Test, MatchesZlibForEveryLengthAlignmentAndContinuation) {
  std::mt19937 random(20261216);
  std::vector<unsigned char> data(1 << 20);
  for (unsigned char& byte : data) byte = static_cast<unsigned char>(random());
  for (std::size_t size = 0; size <= 300; ++size) {
    for (std::size_t offset = 0; offset < 16; ++offset) {
      const uint32_t start = random();
      ASSERT_EQ(ZipCrc32(start, data.data() + offset, size),
                static_cast<uint32_t>(crc32(start, data.data() + offset, static_cast<uInt>(size))))
          << "size " << size << ", offset " << offset;
    }
  }
  // A large input in uneven pieces, as an entry is checked piece by piece.
  uint32_t pieces = 0;
  for (std::size_t at = 0; at < data.size();) {
    const std::size_t piece = std::min<std::size_t>(data.size() - at, 1 + random() % 70000);
    pieces = ZipCrc32(pieces, data.data() + at, piece);
    at += piece;
  }
  EXPECT_EQ(pieces, static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))));
}

}  // namespace
