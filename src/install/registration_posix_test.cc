/*
 * One test runs whole installations against a test server and reads back what they leave for the
 * user: settings values, the autostart entry, both shortcuts and the game's ini file. A single
 * helper checks all of these against a configuration, with the two version texts passed in because
 * they come from the server's reply. The shortcut names are tested apart, by calling that step
 * directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "install/autostart_entry.h"
#include "install/download_control.h"
#include "install/install_fixture_test.h"
#include "install/registration.h"
#include "platform/ini_profile.h"
#include "platform/settings_store.h"
#include "platform/xdg_folders.h"
#include "tests/support/temp_home.h"

namespace installtest {
namespace {

std::wstring GameConfigValue(const InstallConfig& config, const std::wstring& key) {
  // Preset to a text that no check expects, so a read that sets nothing cannot pass for a key
  // written empty.
  std::wstring value = L"<missing>";
  platform::ReadIniString(config.install_dir + L"gamecfg", L"General", key, &value);
  return value;
}

std::string DesktopLink(const std::string& name) {
  return Narrow(platform::DesktopFolder()) + "/" + name + ".desktop";
}

// The name appears twice: once for the menu folder and once for the file in it.
std::string MenuLink(const std::string& name) {
  return Narrow(platform::ApplicationsFolder()) + "/" + name + "/" + name + ".desktop";
}

void ExpectRegistered(const InstallConfig& config, const std::wstring& version,
                      const std::wstring& ver) {
  const std::wstring dir = config.install_dir;
  const std::wstring key = kUninstallKeyPath + config.sdk_flodername;
  const std::wstring uninstaller = L"\"" + dir + L"uninstall.exe\"";
  EXPECT_EQ(SettingValue(key, L"DisplayIcon"), uninstaller);
  EXPECT_EQ(SettingValue(key, L"DisplayName"), L"Iron Harbor");
  EXPECT_EQ(SettingValue(key, L"DisplayVersion"), version);
  EXPECT_EQ(SettingValue(key, L"Version"), ver);
  EXPECT_EQ(SettingValue(key, L"VexKitName"), L"Iron Harbor");
  EXPECT_EQ(SettingValue(key, L"InstallLocation"), dir);
  EXPECT_EQ(SettingValue(key, L"UninstallString"), uninstaller);
  EXPECT_EQ(SettingValue(key, L"install_source"), L"42");
  EXPECT_EQ(SettingValue(key, L"source_type"), L"0");
  EXPECT_EQ(SettingValue(key, L"source_value"), L"");
  EXPECT_EQ(SettingValue(key, L"ad_id"), L"");
  // The three spaces are the two that WriteRunKey puts after the closing quote and the one its
  // arguments begin with.
  EXPECT_EQ(SettingValue(kRunKeyPath, L"Iron Harbor"),
            L"\"" + dir + L"IHStarter.run\"   /auto_start=1 ");

  std::string autostart = testsupport::ReadFile(Narrow(AutostartEntryPath(L"Iron Harbor")));
  EXPECT_NE(autostart.find("Exec="), std::string::npos) << autostart;
  EXPECT_NE(autostart.find("IHStarter.run"), std::string::npos) << autostart;
  EXPECT_NE(autostart.find("/auto_start=1"), std::string::npos) << autostart;

  for (const std::string& link : {DesktopLink("Iron Harbor"), MenuLink("Iron Harbor")}) {
    std::string entry = testsupport::ReadFile(link);
    EXPECT_NE(entry.find("Name=Iron Harbor\n"), std::string::npos) << link << "\n" << entry;
    EXPECT_NE(entry.find("IHStarter.run"), std::string::npos) << link << "\n" << entry;
    // The launcher is to start in the install folder, so this is the shortcut's working directory.
    EXPECT_NE(entry.find("Path=" + Narrow(dir)), std::string::npos) << link << "\n" << entry;
  }

  EXPECT_EQ(GameConfigValue(config, L"version"), version);
  EXPECT_EQ(GameConfigValue(config, L"ver"), ver);
  EXPECT_EQ(GameConfigValue(config, L"opid"), L"7");
  EXPECT_EQ(GameConfigValue(config, L"gameid"), L"42");
  EXPECT_EQ(GameConfigValue(config, L"installVer"), L"111001");
  EXPECT_EQ(GameConfigValue(config, L"sdkExe"), L"IHStarter.run");
  EXPECT_EQ(GameConfigValue(config, L"sdkFloderName"), L"Iron Harbor");
}

// Both runs share one configuration and one home, so the second finds everything the first has
// written.
TEST(RegistrationTest, SuccessRegistersEverythingAndASecondRunReplacesIt) {
  PackageService service;
  service.ServeInfo(R"("version":"1.0","ver":10)");
  service.ServePackage(GamePackage());
  InstallConfig config = MakeConfig(service);
  RecordingDelegate first;
  RunInstallation(config, &first);
  ASSERT_EQ(first.Stages(), "0,1,2,3");
  ExpectRegistered(config, L"1.0", L"10");

  // Stale links are replaced, not kept beside the new ones.
  ASSERT_TRUE(testsupport::WriteFile(DesktopLink("Iron Harbor"), "stale"));
  // The text just planted lacks every line looked for in a shortcut, so the second check fails if
  // it survives.
  service.ServeInfo(R"("version":"2.0")");  // no "ver": written empty
  RecordingDelegate second;
  RunInstallation(config, &second);
  ASSERT_EQ(second.Stages(), "0,1,2,3");
  // An empty `ver` is expected, so the 10 of the first run must be overwritten rather than left
  // standing.
  ExpectRegistered(config, L"2.0", L"");
}

TEST(RegistrationTest, ShortcutsCarryTheBranchName) {
  const struct {
    bool main_branch;
    const char* branch_id;
    const char* shortcut_name;
  } cases[] = {
      {true, "b2", "Iron Harbor"},
      {false, "b2", "Iron Harbor_b2"},
      {false, "", "Iron Harbor"},
  };
  // An empty branch id off the main branch gives the bare game name, without the underscore that
  // would otherwise join the two.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shortcut_name);
    PackageService service;
    InstallConfig config = MakeConfig(service);
    config.main_branch = c.main_branch;
    config.branch_id = c.branch_id;
    EXPECT_TRUE(registration::CreateShortcuts(config));
    EXPECT_NE(testsupport::ReadFile(DesktopLink(c.shortcut_name)), "");
    EXPECT_NE(testsupport::ReadFile(MenuLink(c.shortcut_name)), "");
  }
}

}  // namespace
}  // namespace installtest
