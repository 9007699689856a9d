/*
 * Builds ZIP records field by field in memory, hands them to the parsers and checks both the
 * values read and the refusals. Le writes the little-endian fields, CentralHeader and Zip64Block
 * join them into records, and U passes the bytes on. No archive file is opened.
 */
#include "package/zip_records.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The low `bytes` bytes of `value`, lowest first, at most 8: Le(0x031E, 2) gives 1E 03.
std::string Le(uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

// Points into `s`, so the string must outlive the call that reads it.
const unsigned char* U(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// A file header with the given 32-bit size, compressed size and offset
// fields (0xFFFFFFFF marks a value held in the ZIP64 block) and extra field.
std::string CentralHeader(uint32_t size, uint32_t compressed, uint32_t offset,
                          const std::string& extra) {
  // The fields before the name add up to kZipCentralHeaderSize. The compressed size is written
  // before the size, the reverse of the order in the ZIP64 block.
  return Le(0x02014b50, 4) + Le(0x031E, 2) + Le(45, 2) + Le(0, 2) + Le(8, 2) + Le(0, 4) +
         Le(0x12345678, 4) + Le(compressed, 4) + Le(size, 4) + Le(3, 2) + Le(extra.size(), 2) +
         Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(0, 4) + Le(offset, 4) + "a/b" + extra;
}

std::string Zip64Block(const std::string& values) {
  return Le(1, 2) + Le(values.size(), 2) + values;
}

TEST(ZipRecordsTest, CentralHeaderTakesOnlyTheMarkedValuesFromTheZip64BlockInOrder) {
  constexpr uint32_t kM = 0xFFFFFFFF;
  const uint64_t big = 5'000'000'000;
  // Each refused case breaks one thing: no block, one 8-byte value where two are marked, or a
  // block that claims 16 bytes with 8 left.
  const struct {
    const char* what;
    std::string record;
    bool ok;
    uint64_t size, compressed, offset;
  } cases[] = {
      {"no ZIP64", CentralHeader(10, 7, 99, ""), true, 10, 7, 99},
      {"offset only", CentralHeader(10, 7, kM, Zip64Block(Le(big, 8))), true, 10, 7, big},
      {"all three",
       CentralHeader(kM, kM, kM, Zip64Block(Le(big, 8) + Le(big + 1, 8) + Le(big + 2, 8))), true,
       big, big + 1, big + 2},
      {"another block first",
       CentralHeader(kM, 7, 99, Le(0x5455, 2) + Le(1, 2) + "x" + Zip64Block(Le(big, 8))), true, big,
       7, 99},
      {"marked, no block", CentralHeader(kM, 7, 99, ""), false, 0, 0, 0},
      {"block too short", CentralHeader(kM, kM, 99, Zip64Block(Le(big, 8))), false, 0, 0, 0},
      {"block overruns the field", CentralHeader(kM, 7, 99, Le(1, 2) + Le(16, 2) + Le(big, 8)),
       false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    ZipCentralHeader header;
    ASSERT_EQ(ParseZipCentralHeader(U(c.record), c.record.size(), &header), c.ok) << c.what;
    if (!c.ok) continue;
    EXPECT_EQ(header.size, c.size) << c.what;
    EXPECT_EQ(header.compressed_size, c.compressed) << c.what;
    EXPECT_EQ(header.local_header_offset, c.offset) << c.what;
    EXPECT_EQ(header.name, "a/b") << c.what;
    // Fixed part, name and extra field together: 46 + 3 = 49 bytes without a block.
    EXPECT_EQ(header.record_size, c.record.size()) << c.what;
  }
  // Cut anywhere, the record is refused.
  const std::string whole = CentralHeader(kM, 7, 99, Zip64Block(Le(big, 8)));
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    ZipCentralHeader header;
    // The bytes behind the cut are still in `whole`, so a parser that ignored the given size would
    // succeed here and be noticed.
    EXPECT_FALSE(ParseZipCentralHeader(U(whole), cut, &header)) << cut;
  }
}

TEST(ZipRecordsTest, LocalHeaderSizes) {
  const auto local = [](uint16_t flags, uint32_t compressed, uint32_t size,
                        const std::string& extra) {
    return Le(0x04034b50, 4) + Le(45, 2) + Le(flags, 2) + Le(0, 2) + Le(0, 4) + Le(0xABCD, 4) +
           Le(compressed, 4) + Le(size, 4) + Le(4, 2) + Le(extra.size(), 2) + "dir/" + extra;
  };
  const uint64_t big = 6'000'000'000;
  ZipLocalHeader header;
  // Both sizes in the block, whichever is marked; the size comes first.
  std::string bytes = local(0, 0xFFFFFFFF, 0xFFFFFFFF, Zip64Block(Le(big, 8) + Le(big - 1, 8)));
  ASSERT_TRUE(ParseZipLocalHeader(U(bytes), bytes.size(), &header));
  EXPECT_EQ(header.size, big);
  EXPECT_EQ(header.compressed_size, big - 1);
  EXPECT_TRUE(header.is_folder);
  // 30 fixed bytes, 4 of name and a 20-byte block: the data would start at 54.
  EXPECT_EQ(header.header_size, bytes.size());
  // Sizes after the data need no block.
  bytes = local(8, 0xFFFFFFFF, 0xFFFFFFFF, "");
  EXPECT_TRUE(ParseZipLocalHeader(U(bytes), bytes.size(), &header));
  bytes = local(0, 0xFFFFFFFF, 0xFFFFFFFF, "");
  EXPECT_FALSE(ParseZipLocalHeader(U(bytes), bytes.size(), &header));
  // As long as a local header's fixed part, so the signature is what gets it refused, not the
  // length.
  bytes = "PK\x05\x06" + std::string(26, '\0');
  EXPECT_FALSE(ParseZipLocalHeader(U(bytes), bytes.size(), &header));
}

TEST(ZipRecordsTest, EndRecordIsFoundBehindItsCommentAndItsZip64Locator) {
  const std::string locator = Le(0x07064b50, 4) + Le(0, 4) + Le(7'000'000'000, 8) + Le(1, 4);
  const auto end = [](const std::string& comment) {
    return Le(0x06054b50, 4) + Le(0, 2) + Le(0, 2) + Le(0xFFFF, 2) + Le(0xFFFF, 2) +
           Le(0xFFFFFFFF, 4) + Le(0xFFFFFFFF, 4) + Le(comment.size(), 2) + comment;
  };
  // The comment holds the start of what looks like another end record.
  const std::string tail = "junk" + locator + end("PK\x05\x06 a fake record in the comment");
  ZipEndRecord record;
  const uint64_t file_size = 8'000'000'000;
  // A backward search meets the fake signature first. The text "n " stands where its comment
  // length would be and reads as 0x206E, 8302 bytes, with only 11 left, so the true record has to
  // win.
  ASSERT_TRUE(FindZipEndRecord(U(tail), tail.size(), file_size, &record));
  // The tail starts at file_size - tail.size(); the record lies 24 bytes in, after "junk" and the
  // locator.
  EXPECT_EQ(record.position, file_size - tail.size() + 4 + locator.size());
  EXPECT_TRUE(record.has_zip64_locator);
  EXPECT_EQ(record.zip64_record_position, 7'000'000'000u);

  // A complete 22-byte record, refused for its disk number 1.
  const std::string several_disks = Le(0x06054b50, 4) + Le(1, 2) + std::string(16, '\0');
  EXPECT_FALSE(FindZipEndRecord(U(several_disks), several_disks.size(), 100, &record));
  EXPECT_FALSE(FindZipEndRecord(U(tail), 10, 100, &record));
}

TEST(ZipRecordsTest, DirectoryMustLieBeforeTheEndRecords) {
  ZipDirectoryLocation location;
  location.entries = 2;
  location.offset = 100;
  location.size = 2 * kZipCentralHeaderSize;
  // The directory ends at 100 + 92 = 192, 108 bytes short of the end record. Without ZIP64 that
  // gap counts as leading bytes, and the offset moves to 208, its place in the file.
  EXPECT_TRUE(PlaceZipDirectory(300, false, &location));
  EXPECT_EQ(location.leading_bytes, 300 - 100 - 2 * kZipCentralHeaderSize);
  EXPECT_EQ(location.offset, 300 - 2 * kZipCentralHeaderSize);

  location = ZipDirectoryLocation{2, 100, 2 * kZipCentralHeaderSize, 0};
  // The directory would end at 192, past 150.
  EXPECT_FALSE(PlaceZipDirectory(150, false, &location));
  location = ZipDirectoryLocation{3, 100, 2 * kZipCentralHeaderSize, 0};  // too many entries
  // Three headers need at least 138 bytes, but the size is 92.
  EXPECT_FALSE(PlaceZipDirectory(300, true, &location));
  location = ZipDirectoryLocation{1, ~uint64_t{0} - 10, 100, 0};  // wraps around
  // The sum wraps to 89, which would seem to lie before the records if the overflow went
  // unchecked.
  EXPECT_FALSE(PlaceZipDirectory(~uint64_t{0}, true, &location));
}

}  // namespace
