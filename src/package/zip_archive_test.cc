/*
 * Checks name handling on its own and then whole extractions: names that point outside the base,
 * damaged data, large entries, bytes ahead of the archive, and files that do not open. Packages
 * are generated into temporary folders, and damage is made by changing one byte of a finished
 * package. Failure cases check the returned value and also that no file was left behind.
 */
#include "package/zip_archive.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "package/zip_entry_name.h"
#include "package/zip_fixture_test.h"
#include "tests/support/temp_home.h"

using installtest::ExtractAll;
using installtest::WriteZip;
using installtest::ZipEntrySpec;

namespace {

// Widens byte by byte, which is right for ASCII paths only.
std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Does not follow links, and a missing path gives false instead of throwing.
bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error));
}

// Separators stay as stored; turning "\" into "/" is left to extraction. A ".." with a folder
// before it is cut together with that folder, while a leading one stays for the refusal test.
TEST(EntryNameTest, MakesNamesRelative) {
  const struct {
    const char* stored;
    const char* relative;
  } cases[] = {
      {"C:\\evil.dll", "evil.dll"},
      {"a\\..\\b.txt", "b.txt"},
      {"a\\..\\..\\b.txt", "..\\b.txt"},  // the first cut leaves "..\": refused
      {"/etc/passwd", "etc/passwd"},
      {"\\\\server\\share\\x", "server\\share\\x"},
      {"C:/x/../y", "y"},
      {"dir/sub/", "dir/sub/"},
      {"a/..\\b", "b"},
      {"..\\evil.dll", "..\\evil.dll"},  // refused later, not rewritten
      {"x/../../up", "../up"},
      {"...dots", "...dots"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeEntryNameRelative(c.stored), c.relative) << c.stored;
  }
}

TEST(EntryNameTest, RefusesNamesThatLeaveTheBase) {
  EXPECT_TRUE(EntryNameLeavesBase(".."));
  EXPECT_TRUE(EntryNameLeavesBase("../up"));
  EXPECT_TRUE(EntryNameLeavesBase("..\\up"));
  // The two dots must be a whole path component, so a name that merely begins with them is
  // accepted.
  EXPECT_FALSE(EntryNameLeavesBase("..up"));
  // Only a leading ".." counts here; this path ends at the base itself.
  EXPECT_FALSE(EntryNameLeavesBase("a/.."));
}

TEST(ZipArchiveTest, DriveNameLandsInBaseAndParentNameWritesNothing) {
  std::string dir = testsupport::MakeTempDir("zip");
  std::string out = dir + "/game/";
  ASSERT_TRUE(WriteZip(dir + "/a.zip", {{"C:\\evil.dll", "x"}}));
  ASSERT_TRUE(ExtractAll(dir + "/a.zip", out));
  EXPECT_EQ(testsupport::ReadFile(out + "evil.dll"), "x");

  ASSERT_TRUE(WriteZip(dir + "/b.zip", {{"..\\evil2.dll", "y"}, {"../evil3.dll", "z"}}));
  ZipArchive archive;
  ASSERT_TRUE(archive.Open(W(dir + "/b.zip")));
  ASSERT_TRUE(archive.SetBaseFolder(W(out)));
  for (int64_t i = 0; i < 2; ++i) {
    std::string name;
    // Reading the name succeeds even for these entries; the refusal belongs to extraction.
    ASSERT_TRUE(archive.ReadEntry(i, &name));
    EXPECT_FALSE(archive.ExtractEntry(i, name)) << name;
  }
  EXPECT_FALSE(IsRegularFile(dir + "/evil2.dll"));
  EXPECT_FALSE(IsRegularFile(dir + "/evil3.dll"));
  // Where a backslash is an ordinary character, an unconverted name would land inside the base as
  // a file with this odd name.
  EXPECT_FALSE(IsRegularFile(dir + "/game/..\\evil2.dll"));
}

TEST(ZipArchiveTest, DamagedEntryFailsAndLeavesNoFile) {
  std::string dir = testsupport::MakeTempDir("zip");
  std::string zip = dir + "/d.zip", out = dir + "/out";
  // Stored, so the flipped byte inflates "cleanly" and only the CRC shows it.
  ASSERT_TRUE(WriteZip(zip, {{"good.txt", "fine"}, {"bad.txt", "MARKER-damaged-content", false}}));
  // The text occurs in the content and not in a name, so the byte changed, the "K" at offset 3, is
  // entry data and the headers stay intact.
  std::size_t at = installtest::FindInFile(zip, "MARKER");
  ASSERT_NE(at, std::string::npos);
  ASSERT_TRUE(installtest::FlipByte(zip, at + 3));
  EXPECT_FALSE(ExtractAll(zip, out));
  // The entry before the damaged one was already complete and is kept.
  EXPECT_EQ(testsupport::ReadFile(out + "/good.txt"), "fine");
  EXPECT_FALSE(IsRegularFile(out + "/bad.txt"));
}

// Entries larger than every buffer on the way (the compressed blocks read,
// the pieces written), stored and deflated, in a package with bytes before
// the archive as a self-extracting one has: the content comes out whole,
// and damage in the middle of a large deflated entry fails it.
TEST(ZipArchiveTest, LargeEntriesComeOutWholeAndTheirDamageIsCaught) {
  std::string dir = testsupport::MakeTempDir("zip");
  std::string mixed, text;
  // A fixed seed gives the same bytes on each run.
  uint32_t state = 12345;
  for (int i = 0; i < 40000; ++i) {
    text += "line " + std::to_string(i * 7) + " of the level\n";
    state = state * 1103515245u + 12345u;
    // Slides an 8-bit window over the state, giving 24 bytes per round, 960,000 in total, that
    // deflate can shrink only in part.
    for (int j = 0; j < 24; ++j) mixed += static_cast<char>((state >> (j % 24)) & 0xff);
    // Repeats earlier text so that matches occur amid the noise. The first line is exactly 20
    // bytes long, so the subtraction holds from i = 0.
    if (i % 3 == 0) mixed += text.substr(text.size() - 20);
  }
  const std::vector<ZipEntrySpec> entries = {
      {"data/mixed.pak", mixed}, {"data/text.txt", text, false}, {"small.txt", "tiny"}};
  ASSERT_TRUE(WriteZip(dir + "/plain.zip", entries));
  const std::string archive = testsupport::ReadFile(dir + "/plain.zip");
  // The offsets inside the archive now fall 4321 short: the first local header, recorded at 0,
  // lies at 4321. The reader has to add the leading bytes.
  ASSERT_TRUE(testsupport::WriteFile(dir + "/prefixed.zip", std::string(4321, 'P') + archive));
  ASSERT_TRUE(ExtractAll(dir + "/prefixed.zip", dir + "/out"));
  // Compared inside EXPECT_TRUE so that a failure does not print over a megabyte.
  EXPECT_TRUE(testsupport::ReadFile(dir + "/out/data/mixed.pak") == mixed);
  EXPECT_TRUE(testsupport::ReadFile(dir + "/out/data/text.txt") == text);
  EXPECT_EQ(testsupport::ReadFile(dir + "/out/small.txt"), "tiny");

  // Halfway into the first entry's data, which ends where the second's
  // local header names it.
  const std::size_t middle = archive.find("data/text.txt") / 2;
  // Makes sure the first entry takes up about 200,000 bytes or more, so the damage lies well past
  // the start of its data.
  ASSERT_GT(middle, 100000u);
  std::string damaged = archive;
  // Flips a single bit, so the length and the headers stay as they were.
  damaged[middle] = static_cast<char>(damaged[middle] ^ 0x10);
  ASSERT_TRUE(testsupport::WriteFile(dir + "/damaged.zip", damaged));
  EXPECT_FALSE(ExtractAll(dir + "/damaged.zip", dir + "/out2"));
  EXPECT_FALSE(IsRegularFile(dir + "/out2/data/mixed.pak"));
}

TEST(ZipArchiveTest, OpenAndCountFailures) {
  std::string dir = testsupport::MakeTempDir("zip");
  ZipArchive archive;
  EXPECT_FALSE(archive.Open(W(dir + "/missing.zip")));
  ASSERT_TRUE(testsupport::WriteFile(dir + "/not.zip", "plain text, not an archive"));
  EXPECT_FALSE(archive.Open(W(dir + "/not.zip")));
  int64_t count = -1;
  // The failed opens leave the archive closed, so these calls must fail too.
  EXPECT_FALSE(archive.CountEntries(&count));
  EXPECT_FALSE(archive.SetBaseFolder(W(dir)));

  // An archive without entries never offers one (minizip refuses to open it).
  ASSERT_TRUE(WriteZip(dir + "/empty.zip", {}));
  // Either outcome of Open is accepted; what counts is that index 0 is refused when there are no
  // entries.
  if (archive.Open(W(dir + "/empty.zip"))) {
    ASSERT_TRUE(archive.CountEntries(&count));
    EXPECT_EQ(count, 0);
    std::string name;
    EXPECT_FALSE(archive.ReadEntry(0, &name));
  }
}
}  // namespace
