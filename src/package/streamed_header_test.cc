/*
 * Builds local headers byte by byte and checks the kind the parser gives each, and for file
 * entries also the offsets, CRC and size it derives.
 */
#include "package/streamed_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "package/zip_records.h"

namespace {

// A local header with a 5-byte name, sizes in the header, no extra field.
std::vector<unsigned char> LocalHeader(uint16_t flags, uint16_t method, uint32_t compressed,
                                       const char* name = "a.txt") {
  // Zero-filled, so fields not put below, such as the extra field's length at 28, stay 0.
  std::vector<unsigned char> bytes(kZipLocalHeaderSize);
  // Low byte first, as ZIP stores numbers: 0x04034b50 becomes 50 4B 03 04.
  auto put16 = [&](std::size_t at, uint16_t v) {
    bytes[at] = v & 0xFF;
    bytes[at + 1] = v >> 8;
  };
  auto put32 = [&](std::size_t at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  put32(0, 0x04034b50);
  put16(4, 20);
  put16(6, flags);
  put16(8, method);
  put32(14, 0x12345678);
  put32(18, compressed);
  // Twice the compressed size, so that a parser swapping the two fields fails the size check.
  put32(22, compressed * 2);
  const std::size_t name_size = std::char_traits<char>::length(name);
  put16(26, static_cast<uint16_t>(name_size));
  bytes.insert(bytes.end(), name, name + name_size);
  return bytes;
}

TEST(StreamedHeaderTest, WhatEachHeaderMeansForTheStreaming) {
  using Kind = StreamedHeader::Kind;
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    uint64_t position;
    Kind kind;
  };
  // The last two overflow rows stop at different checks: at UINT64_MAX - 20 the 35-byte header
  // does not fit; at UINT64_MAX - 100 it does, but leaves 65 for 100 bytes of data.
  const Case cases[] = {
      {"deflated file", LocalHeader(0, 8, 100), 1000, Kind::kFileEntry},
      {"stored file", LocalHeader(0, 0, 100), 0, Kind::kFileEntry},
      {"folder", LocalHeader(0, 0, 0, "dir/"), 0, Kind::kOtherEntry},
      {"method not inflated", LocalHeader(0, 14, 100), 0, Kind::kOtherEntry},
      {"sizes after the data", LocalHeader(8, 8, 0), 0, Kind::kEnd},
      {"encrypted", LocalHeader(1, 8, 100), 0, Kind::kEnd},
      {"past 2^64", LocalHeader(0, 8, 100), UINT64_MAX - 20, Kind::kEnd},
      {"data past 2^64", LocalHeader(0, 8, 100), UINT64_MAX - 100, Kind::kEnd},
      {"no header", std::vector<unsigned char>(40, 'P'), 0, Kind::kEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StreamedHeader header = ParseStreamedHeader(c.bytes.data(), c.bytes.size(), c.position);
    EXPECT_EQ(header.kind, c.kind);
    // Only file entries are checked further, since a kEnd result may hold data filled in before
    // the parser gave up.
    if (header.kind == Kind::kFileEntry) {
      EXPECT_EQ(header.data.offset, c.position + c.bytes.size());
      EXPECT_EQ(header.next, header.data.offset + header.data.compressed_size);
      EXPECT_EQ(header.data.crc, 0x12345678u);
      EXPECT_EQ(header.data.size, 2 * header.data.compressed_size);
    }
  }
}

}  // namespace
