/*
 * Calls registration steps one by one, without an installation, and reads the results back from
 * the settings store and the ini file. Config() supplies the common values and a fresh install
 * folder. Where separators matter, paths are handed in with the other one and expected back with
 * the native one, so the conversion is tested on platforms that have two.
 */
#include "install/registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "install/install_fixture_test.h"
#include "platform/ini_profile.h"
#include "platform/native_path.h"
#include "tests/support/temp_home.h"
#include "util/folder_utils.h"
#include "util/text_convert.h"

namespace installtest {
namespace {

// Whatever mixture comes in, both kinds of separator end up as the requested one.
std::wstring WithSeparator(std::wstring path, wchar_t separator) {
  std::replace(path.begin(), path.end(), platform::kPathSeparator, separator);
  std::replace(path.begin(), path.end(), platform::kAltPathSeparator, separator);
  return path;
}

InstallConfig Config() {
  InstallConfig config;
  config.version = "1.2";
  config.ver = "12";
  config.op_id = "7";
  config.game_id = "42";
  config.game_name = L"Iron Harbor";
  config.launcher_exe = L"IHStarter.exe";
  config.sdk_flodername = L"Iron Harbor";
  // Ends with a separator because the code under test appends file names directly to it.
  config.install_dir = WithSeparator(
      Utf8ToWide(testsupport::MakeTempDir("games")) + L"/Iron Harbor/", platform::kPathSeparator);
  CreateDirectoryPath(config.install_dir);
  return config;
}

TEST(RegistrationTest, UninstallEntryNamesTheBranchAndGivesNativePaths) {
  const struct {
    bool main_branch;
    const char* branch_id;
    const wchar_t* display_name;
  } cases[] = {
      {true, "b2", L"Iron Harbor"},
      {false, "b2", L"Iron Harbor_b2"},
      {false, "", L"Iron Harbor_"},
  };
  // The third case keeps the underscore although the branch id is empty: the uninstall entry's
  // name differs there from the shortcut's.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.branch_id);
    InstallConfig config = Config();
    const std::wstring native = config.install_dir;
    // A folder written with the other separator is stored with the native one.
    config.install_dir = WithSeparator(native, platform::kAltPathSeparator);
    config.main_branch = c.main_branch;
    config.branch_id = c.branch_id;
    // Gives each case a key of its own, so values written by an earlier case cannot satisfy a
    // later one.
    config.sdk_flodername = L"Branch " + std::wstring(c.display_name);
    ASSERT_TRUE(registration::WriteUninstallKey(config));
    const std::wstring key = kUninstallKeyPath + config.sdk_flodername;
    const std::wstring uninstaller = L"\"" + native + L"uninstall.exe\"";
    EXPECT_EQ(SettingValue(key, L"DisplayName"), c.display_name);
    EXPECT_EQ(SettingValue(key, L"DisplayIcon"), uninstaller);
    EXPECT_EQ(SettingValue(key, L"UninstallString"), uninstaller);
    EXPECT_EQ(SettingValue(key, L"InstallLocation"), native);
    EXPECT_EQ(SettingValue(key, L"DisplayVersion"), L"1.2");
    EXPECT_EQ(SettingValue(key, L"Version"), L"12");
    EXPECT_EQ(SettingValue(key, L"VexKitName"), L"Iron Harbor");
    EXPECT_EQ(SettingValue(key, L"install_source"), L"42");
    for (const wchar_t* reset : {L"source_type", L"source_value", L"ad_id"}) {
      EXPECT_EQ(SettingValue(key, reset), std::wstring(reset) == L"source_type" ? L"0" : L"");
    }
  }
}

TEST(RegistrationTest, RunValueQuotesTheNativeLauncherPath) {
  const InstallConfig config = Config();
  const std::wstring launcher = config.install_dir + config.launcher_exe;
  // The launcher goes in with the other separator, and the arguments bring one space of their own,
  // which makes three after the quote.
  ASSERT_TRUE(registration::WriteRunKey(
      L"Iron Harbor", WithSeparator(launcher, platform::kAltPathSeparator), L" /auto_start=1 "));
  EXPECT_EQ(SettingValue(kRunKeyPath, L"Iron Harbor"), L"\"" + launcher + L"\"   /auto_start=1 ");
}

TEST(RegistrationTest, GameConfigHoldsTheLaunchersKeys) {
  const InstallConfig config = Config();
  ASSERT_TRUE(registration::WriteGameConfig(config));
  const struct {
    const wchar_t* key;
    const wchar_t* value;
  } expected[] = {
      {L"version", L"1.2"},
      {L"ver", L"12"},
      {L"opid", L"7"},
      {L"gameid", L"42"},
      {L"installVer", L"111001"},
      {L"sdkExe", L"IHStarter.exe"},
      {L"sdkFloderName", L"Iron Harbor"},
  };
  for (const auto& e : expected) {
    // Differs from all expected values, so a read that sets nothing fails the comparison.
    std::wstring value = L"<missing>";
    platform::ReadIniString(config.install_dir + L"gamecfg", L"General", e.key, &value);
    EXPECT_EQ(value, e.value) << WideToUtf8(e.key);
  }
}

TEST(RegistrationTest, SettingTextsLongerThan511CharactersAreRefusedNotCut) {
  platform::SettingsKey key;
  ASSERT_TRUE(key.Create(L"Software\\Test"));
  // One text is exactly at the limit and one a single character past it.
  std::wstring longest(511, L'x'), too_long(512, L'y');
  EXPECT_TRUE(registration::WriteSettingString(key, L"fits", longest.c_str()));
  EXPECT_FALSE(registration::WriteSettingString(key, L"cut", too_long.c_str()));
  std::wstring text;
  ASSERT_TRUE(key.ReadString(L"fits", &text));
  EXPECT_EQ(text, longest);
  // A refused text leaves no value at all under its name, not even its first 511 characters.
  EXPECT_FALSE(key.ReadString(L"cut", &text));
}

}  // namespace
}  // namespace installtest
