/*
 * Builds ZIP packages of about twenty entries in temporary folders, extracts each with one worker
 * and again with several, and compares the resulting trees. One worker writes entries straight
 * into place and serves as the reference; several inflate into a folder of parts beside the
 * package and move the results in package order. One test damages the fifth entry in three ways,
 * one checks modes, times and duplicate names, and one checks the callback that runs before
 * placing. Each ends by checking that the folder of parts is gone.
 */
#include "package/package_extract.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "package/zip_fixture_test.h"
#include "tests/support/temp_home.h"
#include "util/text_convert.h"

using installtest::ZipEntrySpec;
namespace fs = std::filesystem;

namespace {

bool Extract(const std::string& zip, const std::string& out, int workers) {
  ExtractOptions options;
  options.workers = workers;
  return ExtractPackageOnce(Utf8ToWide(zip), Utf8ToWide(out), options);
}

// Nothing of the extraction is left beside the package.
void ExpectOnlyPackageIn(const std::string& dir, const std::string& zip_name) {
  // The output folders of these tests start with "out", so they are let through; a leftover
  // "package.zip.parts" matches neither condition and fails.
  for (const auto& item : fs::directory_iterator(dir)) {
    const std::string name = item.path().filename().string();
    EXPECT_TRUE(name == zip_name || name.rfind("out", 0) == 0) << name;
  }
}

// Spreads the files over three folders: 1 gives "dir1/file1.bin", 3 gives "dir0/file3.bin". Twenty
// entries therefore make 23 paths once the folders are counted.
std::string EntryName(int number) {
  return "dir" + std::to_string(number % 3) + "/file" + std::to_string(number) + ".bin";
}

// Twenty file entries, stored and deflated; the 18th is the largest, so
// that with several workers it is inflated before the ones ahead of it.
std::vector<ZipEntrySpec> TwentyEntries() {
  std::vector<ZipEntrySpec> entries;
  for (int number = 1; number <= 20; ++number) {
    ZipEntrySpec entry;
    entry.name = EntryName(number);
    // Entry 18 aims at 307200 bytes, the next largest, 20, at about 20000. Sorted by size the jobs
    // start as 18, 20, 19, 17 and so on down to 1, so the entries placed first are inflated last
    // and placing has to wait for them.
    const std::size_t size = number == 18 ? 300 * 1024 : 1000 * static_cast<std::size_t>(number);
    for (std::size_t i = 0; entry.content.size() < size; ++i) {
      entry.content += "entry " + std::to_string(number) + " line " + std::to_string(i) + "\n";
    }
    entry.deflate = number % 2 == 0;
    // A different time for each entry, so that two entries' times cannot be swapped unnoticed.
    entry.minute = number;
    entries.push_back(entry);
  }
  return entries;
}

enum class Fault { kDamagedContent, kDamagedHeader, kLeavesBase };

TEST(PackageExtractTest, FailingFifthEntryLeavesExactlyTheFourBeforeIt) {
  const struct {
    Fault fault;
    const char* what;
  } cases[] = {
      {Fault::kDamagedContent, "content that fails its CRC"},
      {Fault::kDamagedHeader, "local header that cannot be opened"},
      {Fault::kLeavesBase, "name that leaves the install folder"},
  };
  for (const auto& c : cases) {
    const std::string dir = testsupport::MakeTempDir("extract");
    const std::string zip = dir + "/package.zip";
    std::vector<ZipEntrySpec> entries = TwentyEntries();
    // Stored rather than deflated, so that the marker stands in the package as plain bytes where
    // it can be found and damaged without upsetting a deflate stream.
    entries[4].deflate = false;
    entries[4].content = "MARKER-fifth-" + entries[4].content;
    // From an output folder directly under dir this name would land at dir + "/escaped.bin", which
    // is checked below.
    if (c.fault == Fault::kLeavesBase) entries[4].name = "../escaped.bin";
    ASSERT_TRUE(installtest::WriteZip(zip, entries));
    if (c.fault == Fault::kDamagedContent) {
      ASSERT_TRUE(installtest::FlipByte(zip, installtest::FindInFile(zip, "MARKER") + 3));
    } else if (c.fault == Fault::kDamagedHeader) {
      // The local header's signature, 30 bytes before its name.
      ASSERT_TRUE(installtest::FlipByte(zip, installtest::FindInFile(zip, entries[4].name) - 30));
    }

    // The tree that one worker leaves over the old files. One must stay first in the list of
    // worker counts, since the later rounds are compared with what it stored here.
    std::map<std::string, std::string> in_place_over_old;
    for (int workers : {1, 2, 4}) {
      SCOPED_TRACE(std::string(c.what) + ", workers " + std::to_string(workers));
      // Into an empty folder: entries 1-4 and their folders, nothing else.
      const std::string out = dir + "/out" + std::to_string(workers);
      EXPECT_FALSE(Extract(zip, out, workers));
      std::set<std::string> files;
      for (const auto& [path, description] : installtest::DescribeTree(out)) {
        if (description.rfind("file", 0) == 0) files.insert(path);
      }
      EXPECT_EQ(files,
                (std::set<std::string>{EntryName(1), EntryName(2), EntryName(3), EntryName(4)}));
      for (int number = 1; number <= 4; ++number) {
        EXPECT_EQ(testsupport::ReadFile(out + "/" + EntryName(number)),
                  entries[number - 1].content);
      }
      EXPECT_FALSE(fs::exists(dir + "/escaped.bin"));

      // Over an older install: the entries after the failure keep their old
      // files, and the failing one's old file goes exactly when it goes in
      // place.
      const std::string over_old = dir + "/out-old" + std::to_string(workers);
      for (int number = 1; number <= 20; ++number) {
        ASSERT_TRUE(testsupport::WriteFile(over_old + "/" + EntryName(number), "old"));
      }
      EXPECT_FALSE(Extract(zip, over_old, workers));
      for (int number = 6; number <= 20; ++number) {
        EXPECT_EQ(testsupport::ReadFile(over_old + "/" + EntryName(number)), "old") << number;
      }
      // Only damaged content costs the old file. With a damaged header nothing is there to write,
      // and with the escaping name the package no longer has an entry for this path, so in both
      // cases the old file stays.
      EXPECT_EQ(fs::exists(over_old + "/" + EntryName(5)), c.fault != Fault::kDamagedContent);
      std::map<std::string, std::string> tree = installtest::DescribeTree(over_old);
      for (auto& [path, description] : tree) {
        // Folders made by writing the old files carry the time of the test.
        if (description.rfind("folder", 0) == 0) description = "folder";
        // Old files too; only their content counts.
        const std::string old_content = " old";
        // The length is checked first because the subtraction is unsigned and would wrap for a
        // description shorter than the suffix.
        if (description.size() > old_content.size() &&
            description.compare(description.size() - old_content.size(), old_content.size(),
                                old_content) == 0) {
          description = "old";
        }
      }
      if (workers == 1) in_place_over_old = tree;
      EXPECT_EQ(tree, in_place_over_old);
      ExpectOnlyPackageIn(dir, "package.zip");
    }
  }
}

TEST(PackageExtractTest, OneWorkerAndManyGiveIdenticalTrees) {
  const std::string dir = testsupport::MakeTempDir("extract");
  const std::string zip = dir + "/package.zip";
  std::vector<ZipEntrySpec> entries = TwentyEntries();
  entries[0].unix_mode = 0100755;
  entries[1].unix_mode = 0104777;  // setuid and world-write are dropped
  entries[2].unix_mode = 0100400;
  entries[3].content.clear();  // empty file
  // Entry 7 already has this name. Parts are named by entry index, so the two do not collide while
  // inflating, and moving them in package order leaves the later one in place.
  entries.push_back({"dir1/file7.bin", "a later entry of the same name wins"});
  // The seconds here and below are even because ZIP times count in steps of two seconds.
  entries.push_back({"top.txt", "top", true, 0100644, 1999, 12, 31, 23, 59, 58});
  // Folder entries after their content, so that their stored times stay.
  entries.push_back({"dir0/", "", true, 040750, 2001, 2, 3, 4, 5, 6});
  entries.push_back({"dir1/", "", true, 0, 2002, 3, 4, 5, 6, 8});
  entries.push_back({"dir2/", "", true, 040777, 2003, 4, 5, 6, 7, 10});
  ASSERT_TRUE(installtest::WriteZip(zip, entries));

  ASSERT_TRUE(Extract(zip, dir + "/out1", 1));
  const std::map<std::string, std::string> in_place = installtest::DescribeTree(dir + "/out1");
  // Three folders, twenty files and top.txt; the second file7.bin adds no path.
  ASSERT_EQ(in_place.size(), 3u + 20u + 1u);
  EXPECT_EQ(testsupport::ReadFile(dir + "/out1/dir1/file7.bin"),
            "a later entry of the same name wins");
  // Eight is the most workers an extraction is given.
  for (int workers : {2, 3, 8}) {
    const std::string out = dir + "/out" + std::to_string(workers);
    ASSERT_TRUE(Extract(zip, out, workers)) << workers;
    EXPECT_EQ(installtest::DescribeTree(out), in_place) << workers;
  }
  ExpectOnlyPackageIn(dir, "package.zip");
}

TEST(PackageExtractTest, NothingIsPlacedBeforeTheGateOpensAndAClosedGateFails) {
  const std::string dir = testsupport::MakeTempDir("extract");
  const std::string zip = dir + "/package.zip";
  ASSERT_TRUE(installtest::WriteZip(zip, TwentyEntries()));
  for (int workers : {1, 4}) {
    for (bool open : {true, false}) {
      SCOPED_TRACE("workers " + std::to_string(workers) + (open ? ", open" : ", closed"));
      const std::string out = dir + "/out" + std::to_string(workers) + (open ? "o" : "c");
      int calls = 0;
      ExtractOptions options;
      options.workers = workers;
      // Runs on the thread that called ExtractPackageOnce, so the plain counter needs no lock.
      options.before_placing = [&] {
        ++calls;
        EXPECT_TRUE(installtest::DescribeTree(out).empty());
        // Several workers inflate beside the package meanwhile.
        EXPECT_EQ(fs::exists(zip + ".parts"), workers > 1);
        return open;
      };
      EXPECT_EQ(ExtractPackageOnce(Utf8ToWide(zip), Utf8ToWide(out), options), open);
      EXPECT_EQ(calls, 1);
      // Twenty files and three folders when open; when closed, not even a folder may have been
      // made.
      EXPECT_EQ(installtest::DescribeTree(out).size(), open ? 23u : 0u);
    }
  }
  ExpectOnlyPackageIn(dir, "package.zip");
}

}  // namespace
