// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/executable_path.h"
#include "platform/process_snapshot.h"

namespace platform {
namespace {

// The name comes from the process list and the path from a separate query, so comparing both with
// ExecutablePath shows that they describe the same file.
TEST(ProcessSnapshotWinTest, ListsThisProcessWithItsFullImagePath) {
  bool ok = false;
  const std::vector<ProcessEntry> processes = SnapshotProcesses(&ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(
      std::is_sorted(processes.begin(), processes.end(),
                     [](const ProcessEntry& a, const ProcessEntry& b) { return a.id < b.id; }));
  const auto self = std::find_if(processes.begin(), processes.end(), [](const ProcessEntry& p) {
    return p.id == GetCurrentProcessId();
  });
  ASSERT_NE(self, processes.end());
  const std::wstring path = ExecutablePath();
  EXPECT_EQ(self->executable_path, path);
  EXPECT_EQ(self->executable_name, path.substr(path.rfind(L'\\') + 1));
}

TEST(ProcessSnapshotWinTest, CanonicalPathIsFullWithBackslashes) {
  wchar_t current[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, current);
  std::wstring folder = current;
  // The current folder ends in a backslash only at a drive root such as "C:\", so one is added
  // just where it is missing.
  if (folder.back() != L'\\') folder += L'\\';
  // No folder "game" has to exist: the path is worked out as text, and "game\.." cancels out.
  EXPECT_EQ(CanonicalPath(L"game\\..\\IHStarter.exe"), folder + L"IHStarter.exe");
  // Covers forward slashes and a "." component in an absolute path, which does not depend on the
  // current folder.
  EXPECT_EQ(CanonicalPath(L"C:/Games/./Iron Harbor/app/IHStarter.exe"),
            L"C:\\Games\\Iron Harbor\\app\\IHStarter.exe");
  // The case stays as written: the running-game check compares exactly.
  EXPECT_EQ(CanonicalPath(L"C:\\GAMES\\x.exe"), L"C:\\GAMES\\x.exe");
}

}  // namespace
}  // namespace platform
