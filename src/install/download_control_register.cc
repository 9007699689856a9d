// Registration of the installed game for the user: autostart, uninstall
// entry, shortcuts and the game's configuration file.
#include "install/autostart_entry.h"
#include "install/download_control.h"
#include "platform/file_system.h"
#include "platform/ini_profile.h"
#include "platform/native_path.h"
#include "platform/user_folders.h"
#include "util/folder_utils.h"
#include "util/path_utils.h"
#include "util/replace_all.h"
#include "util/shortcut.h"
#include "util/text_convert.h"

namespace {

const wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
// Ends with a separator because sdk_flodername is appended directly.
const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Paths written into values use the native separator only.
std::wstring WithNativeSeparators(std::wstring path) {
  // Both arguments are one-character strings, so the length of the path never changes.
  ReplaceAll(path, std::wstring(1, platform::kAltPathSeparator),
             std::wstring(1, platform::kPathSeparator));
  return path;
}

// Adds the quotes only; a quote inside the text is not escaped.
std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

std::wstring DisplayName(const InstallConfig& config) {
  if (config.main_branch) return config.game_name;
  return config.game_name + L"_" + Utf8ToWide(config.branch_id);
}

// An empty branch_id counts as the main branch here. Otherwise the two parts are joined by an
// underscore: game "Iron" on branch "beta" gives "Iron_beta". CreateShortcuts uses the result for
// both the link and its menu folder.
std::wstring ShortcutName(const InstallConfig& config) {
  if (config.main_branch || config.branch_id.empty()) return config.game_name;
  return config.game_name + L"_" + Utf8ToWide(config.branch_id);
}

// One shortcut to the launcher in `folder` (which must exist), replacing an
// old one.
bool WriteShortcut(const InstallConfig& config, const std::wstring& folder,
                   const std::wstring& name) {
  const std::wstring link_name = name + platform::kLinkExtension;
  const std::wstring link = folder + platform::kPathSeparator + link_name;
  // The old link goes first, so the new one is not written over a file from an earlier
  // installation.
  if (IsFile(link)) platform::RemoveFile(link);
  // Plain concatenation: install_dir has to end with a separator, here and in the uninstall and
  // configuration paths below.
  const std::wstring target = config.install_dir + config.launcher_exe;
  return CreateShortcut(target.c_str(), folder.c_str(), link_name.c_str(),
                        config.install_dir.c_str(), L"", L"", 0, name.c_str(), 1);
}

}  // namespace

// Registers the program in two places, the run key and the autostart entry. If the key cannot be
// created, neither is written.
bool DownLoadControl::WriteRunKey(const std::wstring& name, const std::wstring& target,
                                  const std::wstring& arguments) {
  platform::SettingsKey key;
  if (!key.Create(kRunKey)) return false;
  // The quotes keep a path with spaces together as one program name; the arguments follow outside
  // them, after two spaces.
  const std::wstring data = Quoted(WithNativeSeparators(target)) + L"  " + arguments;
  // The result is kept rather than returned at once, so the autostart entry is still attempted
  // when the value cannot be written.
  bool written = WriteRegString(key, name.c_str(), data.c_str());
  // The value alone starts nothing here; the desktop's autostart entry does.
  bool started = WriteAutostartEntry(name, WithNativeSeparators(target), arguments);
  return written && started;
}

// Fills one key per sdk_flodername, so installing the same product again overwrites its values.
// Returns false if the key or at least one value could not be written.
bool DownLoadControl::WriteUninstallKey(const InstallConfig& config) {
  platform::SettingsKey key;
  if (!key.Create(kUninstallKey + config.sdk_flodername)) return false;
  const std::wstring uninstaller =
      Quoted(WithNativeSeparators(config.install_dir + L"uninstall.exe"));
  const std::wstring location = WithNativeSeparators(config.install_dir);
  const std::wstring display_name = DisplayName(config);
  const std::wstring version = AnsiToWide(config.version);
  const std::wstring ver = AnsiToWide(config.ver);
  const std::wstring game_id = AnsiToWide(config.game_id);
  // The text members are references, so the strings built above must stay alive until the loop has
  // run.
  const struct {
    const wchar_t* name;
    const std::wstring& text;
  } values[] = {
      {L"DisplayIcon", uninstaller},     {L"DisplayName", display_name},
      {L"DisplayVersion", version},      {L"Version", ver},
      {L"VexKitName", config.game_name}, {L"InstallLocation", location},
      {L"UninstallString", uninstaller}, {L"install_source", game_id},
  };
  bool all = true;
  // The write stands to the left of &&, so one failure is remembered without skipping the values
  // after it.
  for (const auto& value : values) all = WriteRegString(key, value.name, value.text.c_str()) && all;
  all = WriteRegString(key, L"source_type", L"0") && all;
  all = WriteRegString(key, L"source_value", L"") && all;
  all = WriteRegString(key, L"ad_id", L"") && all;
  return all;
}

// Makes a desktop link and a link in the product's own menu folder. The two are independent: a
// missing desktop makes the result false but does not stop the menu link.
bool DownLoadControl::CreateShortcuts(const InstallConfig& config) {
  const std::wstring name = ShortcutName(config);
  bool all = true;
  // No desktop folder, no desktop shortcut: it is never created here.
  const std::wstring desktop = platform::DesktopFolder();
  // The folder test must come first, since WriteShortcut needs an existing folder.
  all = IsDirectory(desktop) && WriteShortcut(config, desktop, name);
  const std::wstring menu = platform::ProgramsMenuFolder() + platform::kPathSeparator + name;
  // Unlike the desktop, the menu folder is created on demand.
  if (!IsDirectory(menu)) CreateDirectoryPath(menu);
  all = WriteShortcut(config, menu, name) && all;
  return all;
}

bool DownLoadControl::WriteGameConfig(const InstallConfig& config) {
  const std::wstring file = config.install_dir + L"gamecfg";
  // The values are held as strings, not references, because several are temporaries returned by
  // AnsiToWide.
  const struct {
    const wchar_t* key;
    std::wstring value;
  } keys[] = {
      {L"version", AnsiToWide(config.version)},
      {L"ver", AnsiToWide(config.ver)},
      {L"opid", AnsiToWide(config.op_id)},
      {L"gameid", AnsiToWide(config.game_id)},
      {L"installVer", L"111001"},
      {L"sdkExe", config.launcher_exe},
      {L"sdkFloderName", config.sdk_flodername},
  };
  bool all = true;
  for (const auto& entry : keys) {
    // As with the uninstall values, a failed key does not keep the later ones from being written.
    all = platform::WriteIniString(file, L"General", entry.key, entry.value) && all;
  }
  return all;
}
