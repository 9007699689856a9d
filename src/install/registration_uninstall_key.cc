/*
 * Fills the game's uninstall entry in the settings store. The key is created first; if that fails,
 * nothing is written. After that every value is attempted, and the result is true only if all of
 * them were stored.
 */
#include "install/registration.h"
#include "util/text_convert.h"

namespace registration {

namespace {

const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::wstring DisplayName(const InstallConfig& config) {
  // With an empty branch id the other form ends in the underscore, as in "Iron Harbor_".
  if (config.main_branch) return config.game_name;
  return config.game_name + L"_" + Utf8ToWide(config.branch_id);
}

}  // namespace

bool WriteUninstallKey(const InstallConfig& config) {
  platform::SettingsKey key;
  if (!key.Create(kUninstallKey + config.sdk_flodername)) return false;
  const std::wstring uninstaller =
      L"\"" + WithNativeSeparators(config.install_dir + L"uninstall.exe") + L"\"";
  const std::wstring location = WithNativeSeparators(config.install_dir);
  const std::wstring display_name = DisplayName(config);
  const std::wstring version = AnsiToWide(config.version);
  const std::wstring ver = AnsiToWide(config.ver);
  const std::wstring game_id = AnsiToWide(config.game_id);
  const struct {
    const wchar_t* name;
    // Refers to the strings built above instead of copying them, so they must live until the loop
    // is done.
    const std::wstring& text;
  } values[] = {
      {L"DisplayIcon", uninstaller},     {L"DisplayName", display_name},
      {L"DisplayVersion", version},      {L"Version", ver},
      {L"VexKitName", config.game_name}, {L"InstallLocation", location},
      {L"UninstallString", uninstaller}, {L"install_source", game_id},
  };
  bool all = true;
  for (const auto& value : values) {
    // The call stands before && so that one refused value does not skip the rest.
    all = WriteSettingString(key, value.name, value.text.c_str()) && all;
  }
  all = WriteSettingString(key, L"source_type", L"0") && all;
  all = WriteSettingString(key, L"source_value", L"") && all;
  all = WriteSettingString(key, L"ad_id", L"") && all;
  return all;
}

}  // namespace registration
