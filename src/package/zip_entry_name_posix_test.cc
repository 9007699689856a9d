// Entry names that reach above the base folder only through a later ".."
// component or a NUL byte (found by fuzzing the extraction).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "package/zip_archive.h"
#include "package/zip_entry_name.h"
#include "package/zip_fixture_test.h"
#include "tests/support/temp_home.h"

namespace {

TEST(ZipArchiveTest, FolderEntryCutByANulLeavesTheParentFolderAlone) {
  const std::string dir = testsupport::MakeTempDir("zip");
  const std::string zip = dir + "/nul.zip", base = dir + "/game";
  ASSERT_TRUE(installtest::WriteZip(zip, {{"..X/", "", true, 040700}}));
  // minizip takes names as C strings: put the NUL in afterwards (local and
  // central headers both).
  std::string bytes = testsupport::ReadFile(zip);
  for (std::size_t at; (at = bytes.find("..X/")) != std::string::npos;) bytes[at + 2] = '\0';
  ASSERT_TRUE(testsupport::WriteFile(zip, bytes));
  ASSERT_EQ(chmod(dir.c_str(), 0751), 0);
  struct stat before, after;
  ASSERT_EQ(stat(dir.c_str(), &before), 0);

  ZipArchive archive;
  ASSERT_TRUE(archive.Open(std::wstring(zip.begin(), zip.end())));
  ASSERT_TRUE(archive.SetBaseFolder(std::wstring(base.begin(), base.end())));
  std::string name;
  ASSERT_TRUE(archive.ReadEntry(0, &name));
  EXPECT_FALSE(archive.ExtractEntry(0, name));

  ASSERT_EQ(stat(dir.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

}  // namespace
