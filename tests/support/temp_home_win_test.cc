// The test main must isolate every test from the real user's files and
// registry.
// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <string>

#include "platform/settings_store.h"
#include "platform/user_folders.h"
#include "platform/utf8.h"
#include "tests/support/temp_home.h"

TEST(TempHomeTest, FoldersAndRegistryAreThoseOfThisTestProcess) {
  const std::wstring home = platform::DecodeUtf8(testsupport::TempHome());
  ASSERT_NE(home.find(L"gwi-test-"), std::wstring::npos);
  // The shell's folders point into the temporary folder.
  for (const std::wstring& folder : {platform::DesktopFolder(), platform::ProgramsMenuFolder()}) {
    std::wstring slashed = folder;
    for (wchar_t& ch : slashed) {
      if (ch == L'\\') ch = L'/';
    }
    EXPECT_EQ(slashed.rfind(home + L"/", 0), 0u) << platform::EncodeUtf8(folder);
  }
  // A value written now is not in the hive other processes see.
  platform::SettingsKey key;
  ASSERT_TRUE(key.Create(L"Software\\GameInstallerTests\\Probe"));
  ASSERT_TRUE(key.SetString(L"value", L"x"));
  HKEY real = nullptr;
  ASSERT_EQ(RegOpenCurrentUser(KEY_READ, &real), ERROR_SUCCESS);
  HKEY probe = nullptr;
  EXPECT_NE(RegOpenKeyExW(real, L"Software\\GameInstallerTests\\Probe", 0, KEY_READ, &probe),
            ERROR_SUCCESS);
  if (probe != nullptr) RegCloseKey(probe);
  RegCloseKey(real);

  const std::string dir = testsupport::MakeTempDir("t");
  ASSERT_TRUE(testsupport::WriteFile(dir + "/a/b.txt", "data"));
  EXPECT_EQ(testsupport::ReadFile(dir + "/a/b.txt"), "data");
}
