/*
 * Checks the snapshot against the test's own process, and CanonicalPath against a temporary folder
 * that holds a symbolic link.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "platform/native_path.h"
#include "platform/process_snapshot.h"
#include "tests/support/temp_home.h"

namespace platform {
namespace {

TEST(ProcessSnapshotTest, ListsThisProcessWithItsCanonicalExecutable) {
  char self[PATH_MAX];
  // readlink writes no terminator, so one byte is held back for it.
  ssize_t size = readlink("/proc/self/exe", self, sizeof(self) - 1);
  ASSERT_GT(size, 0);
  self[size] = '\0';
  bool ok = false;
  bool found = false;
  for (const ProcessEntry& process : SnapshotProcesses(&ok)) {
    if (process.id != static_cast<uint32_t>(getpid())) continue;
    found = true;
    EXPECT_EQ(process.executable_path, FromNativePath(self));
    // Ties the test to the file name of its binary: renaming that breaks this line.
    EXPECT_EQ(process.executable_name, L"platform_tests");
  }
  EXPECT_TRUE(ok);
  EXPECT_TRUE(found);
}

TEST(ProcessSnapshotTest, CanonicalPathResolvesLinksAndKeepsAMissingTail) {
  std::string dir = testsupport::MakeTempDir("canon");
  ASSERT_TRUE(testsupport::WriteFile(dir + "/real/launcher", "x"));
  ASSERT_EQ(symlink((dir + "/real").c_str(), (dir + "/link").c_str()), 0);
  // The temporary folder may itself lie behind a link, so the expected paths start from its
  // resolved form.
  char real[PATH_MAX];
  ASSERT_NE(realpath(dir.c_str(), real), nullptr);
  std::wstring base = FromNativePath(real);
  EXPECT_EQ(CanonicalPath(FromNativePath(dir + "/link/launcher")), base + L"/real/launcher");
  EXPECT_EQ(CanonicalPath(FromNativePath(dir + "/link/./../real/launcher")),
            base + L"/real/launcher");
  // The link still resolves although "not" is missing below it; the tail is appended to its
  // target.
  EXPECT_EQ(CanonicalPath(FromNativePath(dir + "/link/not/yet")), base + L"/real/not/yet");
}

}  // namespace
}  // namespace platform
