/*
 * Places two shortcuts to the launcher, one on the desktop and one in a menu folder. Both get the
 * same name, worked out once from the branch, and the same target and working folder.
 */
#include "install/registration.h"
#include "platform/file_system.h"
#include "platform/native_path.h"
#include "platform/user_folders.h"
#include "util/folder_utils.h"
#include "util/path_utils.h"
#include "util/shortcut.h"
#include "util/text_convert.h"

namespace registration {

namespace {

std::wstring ShortcutName(const InstallConfig& config) {
  // Off the main branch, "Iron Harbor" with branch id "b2" becomes "Iron Harbor_b2".
  if (config.main_branch || config.branch_id.empty()) return config.game_name;
  return config.game_name + L"_" + Utf8ToWide(config.branch_id);
}

// One shortcut to the launcher in `folder` (which must exist), replacing an
// old one.
bool WriteShortcut(const InstallConfig& config, const std::wstring& folder,
                   const std::wstring& name) {
  const std::wstring link_name = name + platform::kLinkExtension;
  const std::wstring link = folder + platform::kPathSeparator + link_name;
  if (IsFile(link)) platform::RemoveFile(link);
  const std::wstring target = config.install_dir + config.launcher_exe;
  return CreateShortcut(target.c_str(), folder.c_str(), link_name.c_str(),
                        config.install_dir.c_str(), L"", L"", 0, name.c_str(), 1);
}

}  // namespace

bool CreateShortcuts(const InstallConfig& config) {
  const std::wstring name = ShortcutName(config);
  bool all = true;
  // No desktop folder, no desktop shortcut: it is never created here.
  const std::wstring desktop = platform::DesktopFolder();
  // Without a desktop folder this is false and stays so, but the menu shortcut is still attempted.
  all = IsDirectory(desktop) && WriteShortcut(config, desktop, name);
  const std::wstring menu = platform::ProgramsMenuFolder() + platform::kPathSeparator + name;
  if (!IsDirectory(menu)) CreateDirectoryPath(menu);
  // WriteShortcut comes first so that a failure on the desktop does not skip the menu.
  all = WriteShortcut(config, menu, name) && all;
  return all;
}

}  // namespace registration
