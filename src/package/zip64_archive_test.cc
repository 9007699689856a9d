// Archives past the limits of the plain ZIP records: an entry larger than
// 4 GiB, an entry whose local header lies past 4 GiB, more than 65,535
// entries. The packages are written here byte by byte, with the ZIP64
// records archivers write for them; the large one is sparse (its big entry
// is a stored run of zeros that takes no disk), but the extracted file is
// real: that test needs about 5 GB of free disk and removes what it made.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "package/package_extract.h"
#include "package/zip_archive.h"
#include "platform/file_system.h"
#include "tests/support/temp_home.h"
#include "util/text_convert.h"

namespace {

constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint32_t kMarked = 0xFFFFFFFF;

void Put16(std::string* out, uint32_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}
void Put32(std::string* out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
void Put64(std::string* out, uint64_t value) {
  Put32(out, static_cast<uint32_t>(value));
  Put32(out, static_cast<uint32_t>(value >> 32));
}

// One stored entry of the package being written.
struct RawEntry {
  std::string name;
  std::string content;  // written as it is, unless zeros > 0
  uint64_t zeros = 0;   // a run of this many zero bytes instead, left sparse
  uint32_t crc = 0;
  uint64_t offset = 0;  // of its local header
};

uint64_t Size(const RawEntry& entry) {
  return entry.zeros > 0 ? entry.zeros : entry.content.size();
}

// CRC-32 of `count` zero bytes, by combining blocks: zlib's combine takes
// lengths in a long, which is 32-bit on Windows, so no length given to it
// exceeds 512 MiB.
uint32_t ZerosCrc(uint64_t count) {
  std::vector<unsigned char> block(kMiB, 0);
  uLong block_crc = crc32(0, block.data(), static_cast<uInt>(block.size()));
  uint64_t block_size = kMiB;
  while (block_size < 512 * kMiB) {
    block_crc = crc32_combine(block_crc, block_crc, static_cast<z_off_t>(block_size));
    block_size *= 2;
  }
  uLong crc = 0;
  while (count >= block_size) {
    crc = crc32_combine(crc, block_crc, static_cast<z_off_t>(block_size));
    count -= block_size;
  }
  std::vector<unsigned char> rest(static_cast<size_t>(count), 0);
  return static_cast<uint32_t>(crc32(crc, rest.data(), static_cast<uInt>(rest.size())));
}

// Writes the entries as a ZIP64 archive: every local header and file
// header with a ZIP64 block where a size or offset does not fit 32 bits,
// and the ZIP64 end record and locator before the plain end record, whose
// fields are then marked.
bool WriteRawZip(const std::string& path, std::vector<RawEntry> entries) {
  std::fstream out(path, std::ios::binary | std::ios::out | std::ios::trunc);
  uint64_t at = 0;
  for (RawEntry& entry : entries) {
    entry.offset = at;
    entry.crc =
        entry.zeros > 0
            ? ZerosCrc(entry.zeros)
            : static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()),
                                          static_cast<uInt>(entry.content.size())));
    const bool large = Size(entry) >= kMarked;
    std::string header;
    Put32(&header, 0x04034b50);
    Put16(&header, 45);
    Put16(&header, 0);  // flags
    Put16(&header, 0);  // stored
    Put16(&header, 0x5000);
    Put16(&header, 0x5A21);
    Put32(&header, entry.crc);
    Put32(&header, large ? kMarked : static_cast<uint32_t>(Size(entry)));
    Put32(&header, large ? kMarked : static_cast<uint32_t>(Size(entry)));
    Put16(&header, static_cast<uint32_t>(entry.name.size()));
    Put16(&header, large ? 20 : 0);
    header += entry.name;
    if (large) {
      Put16(&header, 1);
      Put16(&header, 16);
      Put64(&header, Size(entry));
      Put64(&header, Size(entry));
    }
    out.seekp(static_cast<std::streamoff>(at));
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    out.write(entry.content.data(), static_cast<std::streamsize>(entry.content.size()));
    at += header.size() + Size(entry);
  }
  const uint64_t directory_offset = at;
  std::string directory;
  for (const RawEntry& entry : entries) {
    const bool large = Size(entry) >= kMarked;
    const bool far = entry.offset >= kMarked;
    std::string extra;
    if (large || far) {
      std::string values;
      if (large) Put64(&values, Size(entry));
      if (large) Put64(&values, Size(entry));
      if (far) Put64(&values, entry.offset);
      Put16(&extra, 1);
      Put16(&extra, static_cast<uint32_t>(values.size()));
      extra += values;
    }
    Put32(&directory, 0x02014b50);
    Put16(&directory, (3 << 8) | 45);
    Put16(&directory, 45);
    Put16(&directory, 0);
    Put16(&directory, 0);
    Put16(&directory, 0x5000);
    Put16(&directory, 0x5A21);
    Put32(&directory, entry.crc);
    Put32(&directory, large ? kMarked : static_cast<uint32_t>(Size(entry)));
    Put32(&directory, large ? kMarked : static_cast<uint32_t>(Size(entry)));
    Put16(&directory, static_cast<uint32_t>(entry.name.size()));
    Put16(&directory, static_cast<uint32_t>(extra.size()));
    Put16(&directory, 0);  // comment
    Put16(&directory, 0);  // disk
    Put16(&directory, 0);  // internal attributes
    Put32(&directory, 0100644u << 16);
    Put32(&directory, far ? kMarked : static_cast<uint32_t>(entry.offset));
    directory += entry.name + extra;
  }
  const uint64_t zip64_record = directory_offset + directory.size();
  std::string end;
  Put32(&end, 0x06064b50);
  Put64(&end, 44);
  Put16(&end, 45);
  Put16(&end, 45);
  Put32(&end, 0);
  Put32(&end, 0);
  Put64(&end, entries.size());
  Put64(&end, entries.size());
  Put64(&end, directory.size());
  Put64(&end, directory_offset);
  Put32(&end, 0x07064b50);
  Put32(&end, 0);
  Put64(&end, zip64_record);
  Put32(&end, 1);
  Put32(&end, 0x06054b50);
  Put16(&end, 0);
  Put16(&end, 0);
  Put16(&end, 0xFFFF);
  Put16(&end, 0xFFFF);
  Put32(&end, kMarked);
  Put32(&end, kMarked);
  Put16(&end, 0);
  out.seekp(static_cast<std::streamoff>(directory_offset));
  out.write(directory.data(), static_cast<std::streamsize>(directory.size()));
  out.write(end.data(), static_cast<std::streamsize>(end.size()));
  out.close();
  return static_cast<bool>(out) && !out.fail();
}

// True when the file at `path` holds exactly `size` zero bytes.
bool HoldsOnlyZeros(const std::string& path, uint64_t size) {
  std::error_code error;
  if (std::filesystem::file_size(path, error) != size || error) return false;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> block(8 * kMiB), zeros(8 * kMiB, 0);
  uint64_t seen = 0;
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    const size_t got = static_cast<size_t>(in.gcount());
    if (std::memcmp(block.data(), zeros.data(), got) != 0) return false;
    seen += got;
  }
  return seen == size;
}

TEST(Zip64ArchiveTest, EntryLargerThan4GiBAndEntryBeyond4GiBComeOutByteExact) {
  const std::string dir = testsupport::MakeTempDir("zip64");
  const uint64_t huge = 4 * 1024 * kMiB + 16 * kMiB;
  if (platform::FreeBytes(Utf8ToWide(dir)) < huge + 512 * kMiB) {
    GTEST_SKIP() << "needs about 5 GB of free disk for the extracted entry";
  }
  const std::string package = dir + "/game.zip";
  ASSERT_TRUE(WriteRawZip(package, {{"first.txt", "before the large entry"},
                                    {"data/huge.bin", "", huge},
                                    {"bin/after.txt", "past 4 GiB in the package"}}));
  const std::string folder = dir + "/game/";
  // As the installation extracts: inflated aside by the workers, then placed.
  EXPECT_TRUE(ExtractPackageOnce(Utf8ToWide(package), Utf8ToWide(folder)));
  EXPECT_EQ(testsupport::ReadFile(folder + "first.txt"), "before the large entry");
  EXPECT_EQ(testsupport::ReadFile(folder + "bin/after.txt"), "past 4 GiB in the package");
  EXPECT_TRUE(HoldsOnlyZeros(folder + "data/huge.bin", huge));
  std::filesystem::remove_all(folder);
  std::filesystem::remove(package);
}

TEST(Zip64ArchiveTest, MoreThan65535EntriesAreAllListedAndReached) {
  const std::string dir = testsupport::MakeTempDir("zip64");
  constexpr int kEntries = 70000;
  std::vector<RawEntry> entries;
  for (int i = 0; i < kEntries; ++i) {
    entries.push_back({"e/" + std::to_string(i), std::to_string(i * 7)});
  }
  ASSERT_TRUE(WriteRawZip(dir + "/many.zip", entries));
  ZipArchive archive;
  ASSERT_TRUE(archive.Open(Utf8ToWide(dir + "/many.zip")));
  int64_t count = 0;
  ASSERT_TRUE(archive.CountEntries(&count));
  EXPECT_EQ(count, kEntries);
  ASSERT_TRUE(archive.SetBaseFolder(Utf8ToWide(dir + "/out")));
  for (int64_t index : {int64_t{0}, int64_t{65535}, int64_t{kEntries - 1}}) {
    std::string name;
    ASSERT_TRUE(archive.ReadEntry(index, &name)) << index;
    EXPECT_EQ(name, "e/" + std::to_string(index));
    EXPECT_TRUE(archive.ExtractEntry(index, name)) << index;
    EXPECT_EQ(testsupport::ReadFile(dir + "/out/" + name), std::to_string(index * 7));
  }
  std::string name;
  EXPECT_FALSE(archive.ReadEntry(kEntries, &name));
}

}  // namespace
