#include "package/streamed_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "package/package_extract.h"
#include "package/zip_fixture_test.h"
#include "tests/support/temp_home.h"
#include "util/text_convert.h"

using installtest::ZipEntrySpec;
namespace fs = std::filesystem;

namespace {

// Entries of every kind the streaming meets: stored and deflated, one larger
// than every buffer, an empty one, one with its sizes in a ZIP64 field,
// modes, and folder entries.
std::vector<ZipEntrySpec> MixedEntries(const std::string& flavour) {
  std::vector<ZipEntrySpec> entries;
  for (int number = 1; number <= 12; ++number) {
    ZipEntrySpec entry;
    entry.name = "dir" + std::to_string(number % 3) + "/" + flavour + std::to_string(number);
    const std::size_t size = number == 7 ? 400 * 1024 : 900 * static_cast<std::size_t>(number);
    for (std::size_t i = 0; entry.content.size() < size; ++i) {
      entry.content += flavour + " " + std::to_string(number) + " line " + std::to_string(i) + "\n";
    }
    entry.deflate = number % 2 == 1;
    entry.minute = number;
    entries.push_back(entry);
  }
  entries[1].unix_mode = 0100755;
  entries[2].content.clear();
  entries[3].zip64 = true;
  entries[6].zip64 = true;
  // Folder entries after their content, so that their stored times stay.
  entries.push_back({"dir0/", "", true, 0, 2001, 2, 3, 4, 5, 6});
  entries.push_back({"dir1/", "", true, 040750, 2002, 3, 4, 5, 6, 8});
  entries.push_back({"dir2/", "", true, 040777, 2003, 4, 5, 6, 7, 10});
  entries.push_back({"top.txt", "top", false, 0100644, 1999, 12, 31, 23, 59, 58});
  return entries;
}

// Moves the sizes of the local header of the entry `name` into its ZIP64
// field (written by the fixture, zero-filled) and marks them there, as
// archivers write the headers of large files.
void MoveSizesIntoZip64Field(const std::string& zip, const std::string& name) {
  std::fstream file(zip, std::ios::binary | std::ios::in | std::ios::out);
  const std::size_t header = installtest::FindInFile(zip, name) - 30;
  unsigned char fixed[30];
  file.seekg(static_cast<std::streamoff>(header));
  file.read(reinterpret_cast<char*>(fixed), sizeof fixed);
  const std::size_t name_size = fixed[26] | fixed[27] << 8;
  unsigned char sizes[16] = {};  // the size, then the compressed size
  for (int i = 0; i < 4; ++i) {
    sizes[i] = fixed[22 + i];
    sizes[8 + i] = fixed[18 + i];
  }
  const char marks[8] = {'\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF'};
  file.seekp(static_cast<std::streamoff>(header + 18));
  file.write(marks, sizeof marks);
  // The field's id and length, then the sizes.
  file.seekp(static_cast<std::streamoff>(header + 30 + name_size + 4));
  file.write(reinterpret_cast<const char*>(sizes), sizeof sizes);
  ASSERT_TRUE(file);
}

int FileEntries(const std::vector<ZipEntrySpec>& entries) {
  return static_cast<int>(std::count_if(
      entries.begin(), entries.end(), [](const ZipEntrySpec& e) { return e.name.back() != '/'; }));
}

int FilesIn(const std::string& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return 0;
  int count = 0;
  for (const auto& item : fs::directory_iterator(folder)) count += item.is_regular_file() ? 1 : 0;
  return count;
}

// Writes `bytes` to the end of `path` in pieces, reporting each as the
// downloader does once it is in the file.
void Arrive(const std::string& path, const std::string& bytes, StreamedEntries* streamed) {
  constexpr std::size_t kPiece = 7000;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const std::string piece = bytes.substr(at, kPiece);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    out.close();
    ASSERT_TRUE(out);
    streamed->OnContent(piece.data(), piece.size());
  }
}

// The paths whose kind, content, mode or time differ between two folders.
std::set<std::string> Differences(const std::string& one, const std::string& other) {
  const auto a = installtest::DescribeTree(one);
  const auto b = installtest::DescribeTree(other);
  std::set<std::string> differing;
  for (const auto& [path, description] : a) {
    const auto found = b.find(path);
    if (found == b.end() || found->second != description) differing.insert(path);
  }
  for (const auto& [path, description] : b) {
    if (a.count(path) == 0) differing.insert(path);
  }
  return differing;
}

bool Extract(const std::string& zip, const std::string& out, PreparedEntries* prepared) {
  ExtractOptions options;
  options.workers = 2;
  options.prepared = prepared;
  return ExtractPackageOnce(Utf8ToWide(zip), Utf8ToWide(out), options);
}

class StreamedEntriesTest : public testing::Test {
 protected:
  // The bytes of a package of `entries`, and its tree extracted as usual.
  std::string Package(const std::vector<ZipEntrySpec>& entries, const std::string& name) {
    const std::string zip = dir_ + "/" + name + ".zip";
    EXPECT_TRUE(installtest::WriteZip(zip, entries));
    return testsupport::ReadFile(zip);
  }

  std::string dir_ = testsupport::MakeTempDir("streamed");
  std::string download_ = dir_ + "/game.tmp";
};

TEST_F(StreamedEntriesTest, EntriesInflatedDuringTheDownloadAreTakenAndGiveTheSameTree) {
  const std::vector<ZipEntrySpec> entries = MixedEntries("alpha");
  Package(entries, "source");
  for (int zip64 : {3, 6}) MoveSizesIntoZip64Field(dir_ + "/source.zip", entries[zip64].name);
  const std::string bytes = testsupport::ReadFile(dir_ + "/source.zip");
  ASSERT_TRUE(Extract(dir_ + "/source.zip", dir_ + "/plain", nullptr));
  {
    StreamedEntries streamed(download_);
    Arrive(download_, bytes, &streamed);
    streamed.WaitUntilCaughtUp();
    // Every file entry is there before the download has ended.
    EXPECT_EQ(FilesIn(download_ + ".streamed"), FileEntries(entries));
    streamed.EndOfInput();
    ASSERT_TRUE(Extract(download_, dir_ + "/streamed", &streamed));
    EXPECT_EQ(streamed.taken(), FileEntries(entries));
  }
  EXPECT_EQ(installtest::DescribeTree(dir_ + "/plain").size(), 16u);
  EXPECT_EQ(Differences(dir_ + "/streamed", dir_ + "/plain"), std::set<std::string>());
  EXPECT_FALSE(fs::exists(download_ + ".streamed"));
  EXPECT_FALSE(fs::exists(download_ + ".parts"));
}

TEST_F(StreamedEntriesTest, ARestartDropsWhatCameBeforeIt) {
  // The server sent the whole file again in place of the rest: what was
  // written from the first bytes must never be taken.
  const std::string first = Package(MixedEntries("first-try"), "first");
  const std::vector<ZipEntrySpec> entries = MixedEntries("second");
  const std::string second = Package(entries, "second");
  ASSERT_TRUE(Extract(dir_ + "/second.zip", dir_ + "/plain", nullptr));

  StreamedEntries streamed(download_);
  Arrive(download_, first.substr(0, first.size() / 2), &streamed);
  streamed.WaitUntilCaughtUp();
  EXPECT_GT(FilesIn(download_ + ".streamed"), 0);
  streamed.OnRestart();
  EXPECT_EQ(FilesIn(download_ + ".streamed"), 0);
  fs::resize_file(download_, 0);
  Arrive(download_, second, &streamed);
  streamed.WaitUntilCaughtUp();
  EXPECT_EQ(FilesIn(download_ + ".streamed"), FileEntries(entries));
  ASSERT_TRUE(Extract(download_, dir_ + "/streamed", &streamed));
  EXPECT_EQ(streamed.taken(), FileEntries(entries));
  EXPECT_EQ(installtest::DescribeTree(dir_ + "/plain").size(), 16u);
  EXPECT_EQ(Differences(dir_ + "/streamed", dir_ + "/plain"), std::set<std::string>());
}

TEST_F(StreamedEntriesTest, ADamagedEntryEndsTheStreamingAndStillFailsTheExtraction) {
  std::vector<ZipEntrySpec> entries = MixedEntries("gamma");
  entries[4].content = "MARKER-fifth-" + entries[4].content;
  entries[4].deflate = false;
  Package(entries, "damaged");
  const std::string zip = dir_ + "/damaged.zip";
  ASSERT_TRUE(installtest::FlipByte(zip, installtest::FindInFile(zip, "MARKER") + 3));

  StreamedEntries streamed(download_);
  Arrive(download_, testsupport::ReadFile(zip), &streamed);
  streamed.WaitUntilCaughtUp();
  EXPECT_EQ(FilesIn(download_ + ".streamed"), 4);
  EXPECT_FALSE(Extract(download_, dir_ + "/out", &streamed));
  EXPECT_EQ(streamed.taken(), 4);
  std::set<std::string> files;
  for (const auto& [path, description] : installtest::DescribeTree(dir_ + "/out")) {
    if (description.rfind("file", 0) == 0) files.insert(path);
  }
  std::set<std::string> before_the_damage;
  for (int i = 0; i < 4; ++i) before_the_damage.insert(entries[i].name);
  EXPECT_EQ(files, before_the_damage);
}

TEST_F(StreamedEntriesTest, ADownloadCutShortLeavesNothingHalfWritten) {
  const std::vector<ZipEntrySpec> entries = MixedEntries("delta");
  const std::string bytes = Package(entries, "source");
  // Into the middle of the large 7th entry's data.
  const std::size_t seventh = installtest::FindInFile(dir_ + "/source.zip", entries[6].name);
  const std::size_t eighth = installtest::FindInFile(dir_ + "/source.zip", entries[7].name);
  ASSERT_LT(seventh, eighth);
  const std::size_t cut = (seventh + eighth) / 2;
  {
    StreamedEntries streamed(download_);
    Arrive(download_, bytes.substr(0, cut), &streamed);
    streamed.WaitUntilCaughtUp();
    // The six before it are written; the 7th is begun and waits for bytes.
    EXPECT_EQ(FilesIn(download_ + ".streamed"), 7);
    streamed.EndOfInput();
    streamed.WaitUntilCaughtUp();
    EXPECT_EQ(FilesIn(download_ + ".streamed"), 6);
  }
  // Ended while waiting for bytes that never come.
  {
    StreamedEntries streamed(dir_ + "/other.tmp");
    Arrive(dir_ + "/other.tmp", bytes.substr(0, cut), &streamed);
    streamed.WaitUntilCaughtUp();
  }
  EXPECT_FALSE(fs::exists(download_ + ".streamed"));
  EXPECT_FALSE(fs::exists(dir_ + "/other.tmp.streamed"));
}

}  // namespace
