#include "platform/absolute_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/native_path.h"
#include "platform/utf8.h"

namespace {

struct Case {
  std::wstring path;
  std::wstring expected;  // empty: refused
};

// An install folder read back from an earlier installation, or chosen: on
// Windows only an absolute path on a drive is taken, in GetFullPathNameW's
// form.
std::vector<Case> WindowsCases() {
  const std::wstring long_path = L"C:\\" + std::wstring(600, L'a') + L"\\";
  return {
      {L"C:\\Games\\Iron Harbor\\app\\", L"C:\\Games\\Iron Harbor\\app\\"},
      {L"d:/Games/Iron Harbor/app", L"d:\\Games\\Iron Harbor\\app"},
      {L"C:\\Games\\Old\\..\\Iron Harbor\\.\\app\\", L"C:\\Games\\Iron Harbor\\app\\"},
      {L"C:\\..\\..\\Games\\", L"C:\\Games\\"},
      {L"C:\\Games\\\\Iron Harbor\\", L"C:\\Games\\Iron Harbor\\"},
      // Relative to the drive's current folder: it went beside the installer.
      {L"C:Iron Harbor\\app\\", L""},
      {L"C:", L""},
      // Rooted on the current folder's drive.
      {L"\\Iron Harbor\\app\\", L""},
      {L"Iron Harbor\\app\\", L""},
      {L"..\\Iron Harbor\\app\\", L""},
      // Network and device paths.
      {L"\\\\server\\share\\Iron Harbor\\app\\", L""},
      {L"//server/share/Iron Harbor/app/", L""},
      {L"\\\\?\\C:\\Games\\Iron Harbor\\app\\", L""},
      {L"\\\\.\\C:\\Games\\", L""},
      {L"\\\\?\\UNC\\server\\share\\", L""},
      {L"", L""},
      // Past MAX_PATH.
      {long_path, L""},
      {std::wstring(L"C:\\Games\\\0x\\", 12), L""},
      {L"1:\\Games\\", L""},
  };
}

// The same rule on POSIX: a path from the root, "." and ".." resolved,
// without asking the file system.
std::vector<Case> PosixCases() {
  const std::wstring long_path = L"/" + std::wstring(200, L'a') + L"/" + std::wstring(200, L'b') +
                                 L"/" + std::wstring(200, L'c') + L"/";
  return {
      {L"/home/u/Games/Iron Harbor/app/", L"/home/u/Games/Iron Harbor/app/"},
      {L"/home/u/Games/Iron Harbor/app", L"/home/u/Games/Iron Harbor/app"},
      {L"/home/u/Games/Old/../Iron Harbor/./app/", L"/home/u/Games/Iron Harbor/app/"},
      {L"/../../Games/", L"/Games/"},
      {L"//home///u/", L"/home/u/"},
      {L"/home/u/..", L"/home"},
      {L"/", L"/"},
      // "\" separates too (the installer's paths may carry either).
      {L"\\home\\u\\Games\\", L"/home/u/Games/"},
      {long_path, long_path},
      // Relative to the current folder: it went beside the installer.
      {L"Games/Iron Harbor/app/", L""},
      {L"./Games/", L""},
      {L"../Games/", L""},
      {L"C:Iron Harbor\\app\\", L""},
      {L"~/Games/", L""},
      {L"", L""},
      {std::wstring(L"/home/\0x/", 9), L""},
  };
}

TEST(AbsolutePathTest, OnlyAnAbsoluteLocalPathIsTakenInItsFullForm) {
  const bool windows = platform::kPathSeparator == L'\\';
  for (const Case& c : windows ? WindowsCases() : PosixCases()) {
    std::wstring absolute = L"unchanged";
    const bool taken = platform::MakeAbsoluteLocalPath(c.path, &absolute);
    EXPECT_EQ(taken, !c.expected.empty()) << platform::EncodeUtf8(c.path);
    EXPECT_EQ(absolute, taken ? c.expected : L"unchanged") << platform::EncodeUtf8(c.path);
  }
}

}  // namespace
