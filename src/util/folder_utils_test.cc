/*
 * Runs the folder functions on real temporary trees and checks both their results and what is left
 * on disk. Expected paths are compared as plain strings, so they go through W to get the separator
 * that the listings use. Where the system decides the order of entries, both sides are sorted
 * first; positions are checked only where the walk itself fixes them.
 */
#include "util/folder_utils.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/native_path.h"
#include "tests/support/temp_home.h"
#include "util/folder_tree_fixture_test.h"
#include "util/path_utils.h"
#include "util/text_convert.h"

namespace {

// A path written with "/" in this system's own form, as the listings join
// their paths.
std::wstring W(const std::string& s) {
  std::wstring path = Utf8ToWide(s);
  for (wchar_t& ch : path) {
    if (ch == L'/') ch = platform::kPathSeparator;
  }
  return path;
}

using utiltest::MakeTree;

PathList Sorted(PathList list) {
  std::sort(list.begin(), list.end());
  return list;
}

TEST(CreateDirectoryPath, CreatesEveryLevelAndReportsOnlyTheDeepest) {
  const std::string base = testsupport::MakeTempDir("create");
  EXPECT_TRUE(CreateDirectoryPath(W(base + "/one/two/three")));
  EXPECT_TRUE(IsDirectory(W(base + "/one/two/three")));
  EXPECT_FALSE(CreateDirectoryPath(W(base + "/one/two/three/")));  // exists
  // Making "one" and "two" again fails, but the result of "four" replaces theirs.
  EXPECT_TRUE(CreateDirectoryPath(W(base + "/one/two/four/")));
  EXPECT_FALSE(CreateDirectoryPath(L""));
  ASSERT_TRUE(testsupport::WriteFile(base + "/file", ""));
  EXPECT_FALSE(CreateDirectoryPath(W(base + "/file/sub")));
}

TEST(CreateAccessibleDirectory, RefusesFilesAndIgnoresBareNames) {
  const std::string base = testsupport::MakeTempDir("access");
  ASSERT_TRUE(testsupport::WriteFile(base + "/file", ""));
  EXPECT_FALSE(CreateAccessibleDirectory(W(base + "/file")));
  // The missing "below" sends the call up to its parent, which is a file, so it returns false
  // before creating anything.
  EXPECT_FALSE(CreateAccessibleDirectory(W(base + "/file/below")));
  char cwd[4096];
  // The working directory is shared by the whole process, so it is saved here and restored before
  // the last check.
  ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
  ASSERT_EQ(0, chdir(base.c_str()));
  EXPECT_TRUE(CreateAccessibleDirectory(L"bare_name"));
  ASSERT_EQ(0, chdir(cwd));
  EXPECT_FALSE(IsDirectory(W(base + "/bare_name")));
}

TEST(Listing, FollowsTheWalkOrders) {
  const std::string root = MakeTree();
  // The old entry shows that the list is cleared first.
  PathList files{L"stale"};
  EXPECT_TRUE(ListFiles(W(root), files, L"*.*"));  // every name, dot or not
  EXPECT_EQ(Sorted({W(root + "/.hidden"), W(root + "/a.txt"), W(root + "/noext")}), Sorted(files));
  EXPECT_TRUE(ListFiles(W(root), files, L"*.txt"));
  EXPECT_EQ(PathList{W(root + "/a.txt")}, files);
  EXPECT_FALSE(ListFiles(W(root + "/missing"), files, L"*"));
  EXPECT_TRUE(files.empty());

  PathList folders;
  EXPECT_TRUE(ListSubdirectories(W(root), folders, L"*"));
  ASSERT_EQ(3u, folders.size());
  // Reading the root queues d1 and d2 together, and d11 is found only when d1 is taken from the
  // queue. A depth-first walk could put it second.
  EXPECT_EQ(W(root + "/d1/d11"), folders[2]);  // breadth first
  EXPECT_EQ(Sorted({W(root + "/d1"), W(root + "/d2")}), Sorted({folders[0], folders[1]}));

  PathList all;
  EXPECT_TRUE(ListFilesRecursive(W(root), all, L"*", L"*.*"));
  ASSERT_EQ(6u, all.size());
  // The folders are visited as d1 and d2 in either order, then d11, then the root: f1 and f2 take
  // places 0 and 1, f11 place 2, and the root's three files 3 to 5.
  EXPECT_EQ(W(root + "/d1/d11/f11"), all[2]);  // after both first-level folders
  EXPECT_EQ(Sorted({W(root + "/.hidden"), W(root + "/a.txt"), W(root + "/noext")}),
            Sorted(PathList(all.begin() + 3, all.end())));  // root's own files last
}

TEST(RemoveFolder, RemovesANestedTreeCompletely) {
  const std::string root = MakeTree();
  // The trailing separator stays in the joined paths, which then hold a doubled one.
  RemoveFolder(W(root + "/"), true);
  EXPECT_FALSE(IsDirectory(W(root)));
  EXPECT_FALSE(IsFile(W(root)));
}

TEST(RemoveFolder, WithoutRecursionLeavesAFullFolder) {
  const std::string root = MakeTree();
  // Only the removal of the folder itself is tried, and that fails while it has entries.
  RemoveFolder(W(root), false);
  EXPECT_TRUE(IsFile(W(root + "/d1/d11/f11")));
  const std::string empty = testsupport::MakeTempDir("empty");
  RemoveFolder(W(empty), false);
  EXPECT_FALSE(IsDirectory(W(empty)));
}

TEST(RemoveSubfolders, TrueWhenThereIsNoFolder) {
  const std::string root = testsupport::MakeTempDir("flat");
  // With nothing to do the two results differ: no folders counts as success, no files as false.
  EXPECT_TRUE(RemoveSubfolders(W(root)));
  EXPECT_FALSE(DeleteFilesRecursive(W(root)));  // no file: the listing's result
}
}  // namespace
