// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include "platform/settings_store.h"

namespace platform {
namespace {

// What the key holds in the registry itself: type and text of `name`.
bool ReadRegistry(const wchar_t* key_path, const wchar_t* name, DWORD* type, std::wstring* text) {
  wchar_t buffer[1024] = {};
  DWORD bytes = sizeof(buffer);
  if (RegGetValueW(HKEY_CURRENT_USER, key_path, name, RRF_RT_ANY, type, buffer, &bytes) !=
      ERROR_SUCCESS) {
    return false;
  }
  *text = buffer;
  return true;
}

TEST(SettingsStoreWinTest, WritesStringValuesUnderTheCurrentUser) {
  const wchar_t kKey[] =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Iron Harbor \u6E2F";
  SettingsKey key;
  EXPECT_FALSE(key.Open(kKey));
  ASSERT_TRUE(key.Create(kKey));
  ASSERT_TRUE(key.SetString(L"DisplayName", L"Iron Harbor \u6E2F"));
  ASSERT_TRUE(key.SetString(L"ad_id", L""));
  DWORD type = 0;
  std::wstring text;
  ASSERT_TRUE(ReadRegistry(kKey, L"DisplayName", &type, &text));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(text, L"Iron Harbor \u6E2F");
  ASSERT_TRUE(ReadRegistry(kKey, L"ad_id", &type, &text));
  EXPECT_EQ(text, L"");

  // Key paths and value names are the registry's: case does not matter.
  SettingsKey again;
  ASSERT_TRUE(
      again.Open(L"SOFTWARE\\microsoft\\Windows\\CurrentVersion\\Uninstall\\IRON HARBOR \u6E2F"));
  ASSERT_TRUE(again.ReadString(L"displayname", &text));
  EXPECT_EQ(text, L"Iron Harbor \u6E2F");
  EXPECT_FALSE(again.ReadString(L"missing", &text));

  // A key removed by someone else is made again by the next write.
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
  ASSERT_TRUE(key.SetString(L"Version", L"103"));
  ASSERT_TRUE(ReadRegistry(kKey, L"Version", &type, &text));
  EXPECT_EQ(text, L"103");
}

TEST(SettingsStoreWinTest, LongValuesAndRefusals) {
  SettingsKey key;
  EXPECT_FALSE(key.Create(L""));
  EXPECT_FALSE(key.SetString(L"x", L"y"));  // no key open
  ASSERT_TRUE(key.Create(L"Software\\GameInstallerTests\\Long"));
  const std::wstring long_text(5000, L'x');
  ASSERT_TRUE(key.SetString(L"long", long_text));
  std::wstring text;
  ASSERT_TRUE(key.ReadString(L"long", &text));
  EXPECT_EQ(text, long_text);
}

}  // namespace
}  // namespace platform
