/*
 * Runs the file-system functions against real entries in temporary folders and compares the
 * results with what stat, the test helpers and known layouts say. Each test prepares its own
 * entries, so the order of the tests does not matter.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "platform/file_system.h"
#include "platform/utf8.h"
#include "tests/support/temp_home.h"

namespace {

std::wstring W(const std::string& s) { return platform::DecodeUtf8(s); }

TEST(FileSystem, WriteFileWithModeSetsTheModeExactly) {
  const std::string dir = testsupport::MakeTempDir("fs");
  const std::string path = dir + "/entry.desktop";
  ASSERT_TRUE(testsupport::WriteFile(path, "old longer content"));
  // Starting from 0600 shows that the final mode comes from the call and not from the replaced
  // file.
  ASSERT_EQ(0, chmod(path.c_str(), 0600));
  EXPECT_TRUE(platform::WriteFileWithMode(W(path), "new", 0755));
  EXPECT_EQ("new", testsupport::ReadFile(path));
  struct stat info;
  ASSERT_EQ(0, stat(path.c_str(), &info));
  // The mask drops the file-type bits and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(0755u, info.st_mode & 07777);
  // The parent folder is missing, so the temporary file cannot be created.
  EXPECT_FALSE(platform::WriteFileWithMode(W(dir + "/missing/x"), "", 0644));
}

TEST(FileSystem, LocalFoldersAreFixedAndMissingOnesAreNot) {
  EXPECT_TRUE(platform::IsFixedFileSystem(W(testsupport::TempHome())));
  EXPECT_FALSE(platform::IsFixedFileSystem(W(testsupport::TempHome() + "/missing")));
  EXPECT_FALSE(platform::IsFixedFileSystem(L""));
}

TEST(FileSystem, ListDirectoryReportsLinksAndFolders) {
  const std::string dir = testsupport::MakeTempDir("list");
  ASSERT_TRUE(testsupport::WriteFile(dir + "/sub/f", ""));
  ASSERT_TRUE(testsupport::WriteFile(dir + "/file", ""));
  ASSERT_EQ(0, symlink((dir + "/sub").c_str(), (dir + "/link").c_str()));
  // A map makes the comparison independent of the order in which the system returns entries.
  std::map<std::wstring, std::pair<bool, bool>> seen;
  EXPECT_TRUE(
      platform::ListDirectory(W(dir), [&](const std::wstring& name, bool folder, bool link) {
        seen[name] = {folder, link};
      }));
  // The file inside "sub" is absent because the listing does not descend, and "link" counts as a
  // folder through its target.
  const std::map<std::wstring, std::pair<bool, bool>> expected = {
      {L"sub", {true, false}}, {L"file", {false, false}}, {L"link", {true, true}}};
  EXPECT_EQ(expected, seen);
  EXPECT_FALSE(platform::ListDirectory(W(dir + "/missing"), [](auto&, bool, bool) {}));
}

}  // namespace
