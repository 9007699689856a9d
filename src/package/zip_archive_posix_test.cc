/*
 * Extracts small generated packages and inspects the result through POSIX calls, covering
 * permission bits, modification times and symbolic links. The helpers use lstat, so a link is
 * reported as itself and not as its target. WriteZip builds the package from entry specs, and
 * ExtractAll unpacks it before the checks run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "package/zip_archive.h"
#include "package/zip_entry_name.h"
#include "package/zip_fixture_test.h"
#include "tests/support/temp_home.h"

using installtest::ExtractAll;
using installtest::WriteZip;
using installtest::ZipEntrySpec;

namespace {

// The mask keeps the setuid, setgid and sticky bits, so one that survived extraction would show.
// The failure value lies outside the mask, so a missing file equals no expected mode.
unsigned ModeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFFFFFF;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TEST(ZipArchiveTest, ExtractsContentFoldersModesAndTimes) {
  std::string dir = testsupport::MakeTempDir("zip");
  std::string zip = dir + "/p.zip", out = dir + "/out";
  // 3,145,745 bytes, an odd length that leaves a partial block at the end.
  std::string big(3 * 1024 * 1024 + 17, '\0');
  // Varied bytes make lost or misplaced pieces visible: i = 1 gives 7919 >> 5 = 247, i = 2 gives
  // 494, cut to 238.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 5);
  std::vector<ZipEntrySpec> entries = {
      {"bin/", "", true, 040755},
      {"bin/start", "#!/bin/sh\n", true, 0104777},  // setuid, world-writable
      {"data\\deep\\big.bin", big, true},           // "\" separators, parents missing
      {"stored.txt", "kept as is", false, 0100640},
      {"plain.txt", "no unix mode", true, 0},
  };
  // A leap day, so a date decoded one day or month off does not match.
  entries[3].year = 2004;
  entries[3].month = 2;
  entries[3].day = 29;
  entries[3].hour = 23;
  ASSERT_TRUE(WriteZip(zip, entries));
  ASSERT_TRUE(ExtractAll(zip, out));  // base given without trailing separator

  EXPECT_EQ(testsupport::ReadFile(out + "/bin/start"), "#!/bin/sh\n");
  EXPECT_EQ(testsupport::ReadFile(out + "/data/deep/big.bin"), big);
  EXPECT_EQ(testsupport::ReadFile(out + "/stored.txt"), "kept as is");
  EXPECT_EQ(ModeOf(out + "/bin"), 0755u);
  EXPECT_EQ(ModeOf(out + "/bin/start"), 0775u);  // no setuid, no world-write
  EXPECT_EQ(ModeOf(out + "/stored.txt"), 0640u);
  // With no stored mode, SafeExtractMode is given 0 and a plain file ends up as 0644.
  EXPECT_EQ(ModeOf(out + "/plain.txt"), 0644u);

  struct tm local = {};
  local.tm_year = 2004 - 1900;
  local.tm_mon = 1;
  local.tm_mday = 29;
  local.tm_hour = 23;
  local.tm_min = 30;
  local.tm_sec = 20;
  // Lets mktime work out daylight saving itself, so the expected value holds in whatever time zone
  // the test runs.
  local.tm_isdst = -1;
  struct stat st;
  ASSERT_EQ(stat((out + "/stored.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, mktime(&local));
}

TEST(ZipArchiveTest, ReplacesOldFilesAndNeverWritesThroughLinks) {
  std::string dir = testsupport::MakeTempDir("zip");
  std::string out = dir + "/out", outside = dir + "/outside.txt";
  ASSERT_TRUE(testsupport::WriteFile(outside, "untouched"));
  ASSERT_TRUE(testsupport::WriteFile(out + "/readonly.txt", "old"));
  // An ordinary user cannot open this file for writing, so success means it was replaced and not
  // overwritten.
  ASSERT_EQ(chmod((out + "/readonly.txt").c_str(), 0444), 0);
  ASSERT_EQ(symlink(outside.c_str(), (out + "/linked.txt").c_str()), 0);
  ASSERT_TRUE(WriteZip(dir + "/r.zip", {{"readonly.txt", "new"},
                                        {"linked.txt", "new too"},
                                        {"link", "/etc/passwd", true, 0120777}}));
  ASSERT_TRUE(ExtractAll(dir + "/r.zip", out));
  EXPECT_EQ(testsupport::ReadFile(out + "/readonly.txt"), "new");
  // Reading follows links, so this would also pass had the text gone through the link; the next
  // two checks rule that out.
  EXPECT_EQ(testsupport::ReadFile(out + "/linked.txt"), "new too");
  EXPECT_TRUE(IsRegularFile(out + "/linked.txt"));
  EXPECT_EQ(testsupport::ReadFile(outside), "untouched");
  // A link entry becomes a plain file holding the link text.
  EXPECT_TRUE(IsRegularFile(out + "/link"));
  EXPECT_EQ(testsupport::ReadFile(out + "/link"), "/etc/passwd");
  // The stored 0777 is ignored along with the link type, so the default for files applies and not
  // 0775.
  EXPECT_EQ(ModeOf(out + "/link"), 0644u);
}

}  // namespace
