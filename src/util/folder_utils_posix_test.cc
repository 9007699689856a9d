/*
 * Checks the folder functions against real POSIX modes, symbolic links and names holding a
 * backslash. Each test works in its own temporary folders and then looks at the disk, with files
 * outside the removed folder showing that nothing beyond it was touched.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_home.h"
#include "util/folder_tree_fixture_test.h"
#include "util/folder_utils.h"
#include "util/path_utils.h"
#include "util/text_convert.h"

namespace {

std::wstring W(const std::string& s) { return Utf8ToWide(s); }

using utiltest::MakeTree;

TEST(CreateAccessibleDirectory, CreatesMissingLevelsNeverWorldWritable) {
  const std::string base = testsupport::MakeTempDir("access");
  const mode_t old_mask = umask(0);  // even with no mask, no write for others
  EXPECT_TRUE(CreateAccessibleDirectory(W(base + "/x/y/z/")));
  // The mask belongs to the whole process, so it is put back before any ASSERT below can leave the
  // test early.
  umask(old_mask);
  for (const char* level : {"/x", "/x/y", "/x/y/z"}) {
    struct stat info;
    ASSERT_EQ(0, stat((base + level).c_str(), &info)) << level;
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(0755u, info.st_mode & 07777) << level;
  }
  EXPECT_TRUE(CreateAccessibleDirectory(W(base + "/x/y")));  // existing folder
}

TEST(RemoveFolder, DeletesLinksButNeverWhatTheyPointAt) {
  const std::string root = MakeTree();
  const std::string outside = testsupport::MakeTempDir("outside");
  ASSERT_TRUE(testsupport::WriteFile(outside + "/keep", "precious"));
  // A walk that followed this link would list outside/keep and delete it. Counted as a file, the
  // link goes before d1 is removed, which must be empty by then.
  ASSERT_EQ(0, symlink(outside.c_str(), (root + "/d1/link_to_folder").c_str()));
  ASSERT_EQ(0, symlink((outside + "/keep").c_str(), (root + "/link_to_file").c_str()));
  RemoveFolder(W(root), true);
  EXPECT_FALSE(IsDirectory(W(root)));
  EXPECT_EQ("precious", testsupport::ReadFile(outside + "/keep"));

  // A link given as the folder itself goes as a link, with or without a
  // trailing separator.
  for (const char* tail : {"", "/"}) {
    // With a trailing "/" the system resolves the link to its target, so both spellings are tried,
    // each on a new link.
    const std::string link = testsupport::MakeTempDir("links") + "/Tmpdown";
    ASSERT_EQ(0, symlink(outside.c_str(), link.c_str()));
    RemoveFolder(W(link + tail), true);
    struct stat st;
    // lstat looks at the link itself; stat would follow it and succeed as long as the target
    // exists.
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
  // Here the backslash is an ordinary character of one file name. Read as separators,
  // Tmpdown/x/../../victim would lead to a/b/victim, the file that must survive.
  ASSERT_TRUE(testsupport::WriteFile(root + "/x\\..\\..\\victim", "bait"));
  RemoveFolder(W(root), true);
  EXPECT_EQ("precious", testsupport::ReadFile(base + "/a/b/victim"));
}

}  // namespace
