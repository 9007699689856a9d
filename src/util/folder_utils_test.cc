#include "util/folder_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/temp_home.h"
#include "util/path_utils.h"
#include "util/text_convert.h"

namespace {

std::wstring W(const std::string& s) { return Utf8ToWide(s); }

// root/{a.txt, noext, .hidden, d1/{f1, d11/{f11}}, d2/{f2}}
std::string MakeTree() {
  const std::string root = testsupport::MakeTempDir("tree");
  for (const char* file : {"a.txt", "noext", ".hidden", "d1/f1", "d1/d11/f11", "d2/f2"}) {
    EXPECT_TRUE(testsupport::WriteFile(root + "/" + file, file));
  }
  return root;
}

PathList Sorted(PathList list) {
  std::sort(list.begin(), list.end());
  return list;
}

TEST(CreateDirectoryPath, CreatesEveryLevelAndReportsOnlyTheDeepest) {
  const std::string base = testsupport::MakeTempDir("create");
  EXPECT_TRUE(CreateDirectoryPath(W(base + "/one/two/three")));
  EXPECT_TRUE(IsDirectory(W(base + "/one/two/three")));
  EXPECT_FALSE(CreateDirectoryPath(W(base + "/one/two/three/")));  // exists
  EXPECT_TRUE(CreateDirectoryPath(W(base + "/one/two/four/")));
  EXPECT_FALSE(CreateDirectoryPath(L""));
  ASSERT_TRUE(testsupport::WriteFile(base + "/file", ""));
  EXPECT_FALSE(CreateDirectoryPath(W(base + "/file/sub")));
}

TEST(CreateAccessibleDirectory, CreatesMissingLevelsNeverWorldWritable) {
  const std::string base = testsupport::MakeTempDir("access");
  const mode_t old_mask = umask(0);  // even with no mask, no write for others
  EXPECT_TRUE(CreateAccessibleDirectory(W(base + "/x/y/z/")));
  umask(old_mask);
  for (const char* level : {"/x", "/x/y", "/x/y/z"}) {
    struct stat info;
    ASSERT_EQ(0, stat((base + level).c_str(), &info)) << level;
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(0755u, info.st_mode & 07777) << level;
  }
  EXPECT_TRUE(CreateAccessibleDirectory(W(base + "/x/y")));  // existing folder
}

TEST(CreateAccessibleDirectory, RefusesFilesAndIgnoresBareNames) {
  const std::string base = testsupport::MakeTempDir("access");
  ASSERT_TRUE(testsupport::WriteFile(base + "/file", ""));
  EXPECT_FALSE(CreateAccessibleDirectory(W(base + "/file")));
  EXPECT_FALSE(CreateAccessibleDirectory(W(base + "/file/below")));
  char cwd[4096];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
  ASSERT_EQ(0, chdir(base.c_str()));
  EXPECT_TRUE(CreateAccessibleDirectory(L"bare_name"));
  ASSERT_EQ(0, chdir(cwd));
  EXPECT_FALSE(IsDirectory(W(base + "/bare_name")));
}

TEST(Listing, FollowsTheWalkOrders) {
  const std::string root = MakeTree();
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
  EXPECT_EQ(W(root + "/d1/d11"), folders[2]);  // breadth first
  EXPECT_EQ(Sorted({W(root + "/d1"), W(root + "/d2")}), Sorted({folders[0], folders[1]}));

  PathList all;
  EXPECT_TRUE(ListFilesRecursive(W(root), all, L"*", L"*.*"));
  ASSERT_EQ(6u, all.size());
  EXPECT_EQ(W(root + "/d1/d11/f11"), all[2]);  // after both first-level folders
  EXPECT_EQ(Sorted({W(root + "/.hidden"), W(root + "/a.txt"), W(root + "/noext")}),
            Sorted(PathList(all.begin() + 3, all.end())));  // root's own files last
}

TEST(RemoveFolder, RemovesANestedTreeCompletely) {
  const std::string root = MakeTree();
  RemoveFolder(W(root + "/"), true);
  EXPECT_FALSE(IsDirectory(W(root)));
  EXPECT_FALSE(IsFile(W(root)));
}

TEST(RemoveFolder, WithoutRecursionLeavesAFullFolder) {
  const std::string root = MakeTree();
  RemoveFolder(W(root), false);
  EXPECT_TRUE(IsFile(W(root + "/d1/d11/f11")));
  const std::string empty = testsupport::MakeTempDir("empty");
  RemoveFolder(W(empty), false);
  EXPECT_FALSE(IsDirectory(W(empty)));
}

TEST(RemoveFolder, DeletesLinksButNeverWhatTheyPointAt) {
  const std::string root = MakeTree();
  const std::string outside = testsupport::MakeTempDir("outside");
  ASSERT_TRUE(testsupport::WriteFile(outside + "/keep", "precious"));
  ASSERT_EQ(0, symlink(outside.c_str(), (root + "/d1/link_to_folder").c_str()));
  ASSERT_EQ(0, symlink((outside + "/keep").c_str(), (root + "/link_to_file").c_str()));
  RemoveFolder(W(root), true);
  EXPECT_FALSE(IsDirectory(W(root)));
  EXPECT_EQ("precious", testsupport::ReadFile(outside + "/keep"));

  // A link given as the folder itself goes as a link, with or without a
  // trailing separator.
  for (const char* tail : {"", "/"}) {
    const std::string link = testsupport::MakeTempDir("links") + "/Tmpdown";
    ASSERT_EQ(0, symlink(outside.c_str(), link.c_str()));
    RemoveFolder(W(link + tail), true);
    struct stat st;
    EXPECT_NE(0, lstat(link.c_str(), &st)) << tail;
    EXPECT_EQ("precious", testsupport::ReadFile(outside + "/keep")) << tail;
  }
}

TEST(Separators, BackslashSeparatesLevelsAndANameHoldingOneIsNeverReached) {
  const std::string base = testsupport::MakeTempDir("slashes");
  EXPECT_TRUE(CreateDirectoryPath(W(base + "\\one\\two")));
  EXPECT_TRUE(CreateAccessibleDirectory(W(base + "/three\\four\\")));
  struct stat st;
  EXPECT_EQ(0, stat((base + "/one/two").c_str(), &st));
  EXPECT_EQ(0, stat((base + "/three/four").c_str(), &st));
  EXPECT_TRUE(IsDirectory(W(base + "\\one")));

  // A name read from a folder that holds "\" would, as a path, climb out.
  const std::string root = base + "/a/b/Tmpdown";
  ASSERT_TRUE(testsupport::WriteFile(base + "/a/b/victim", "precious"));
  ASSERT_TRUE(testsupport::WriteFile(root + "/x\\..\\..\\victim", "bait"));
  RemoveFolder(W(root), true);
  EXPECT_EQ("precious", testsupport::ReadFile(base + "/a/b/victim"));
}

TEST(RemoveSubfolders, TrueWhenThereIsNoFolder) {
  const std::string root = testsupport::MakeTempDir("flat");
  EXPECT_TRUE(RemoveSubfolders(W(root)));
  EXPECT_FALSE(DeleteFilesRecursive(W(root)));  // no file: the listing's result
}

}  // namespace
