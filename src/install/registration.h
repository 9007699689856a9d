// Registration of the installed game for the user: the autostart value, the
// uninstall entry, the desktop and menu shortcuts and the game's own
// configuration file. Each step is a function of the configuration alone,
// blocking, callable from any thread; true when everything it writes was
// written. DownLoadControl runs them after a successful extraction.
//
// The names written (registry keys and values, gamecfg keys) are read by
// the system's uninstaller list and by the game's launcher: they are fixed.
#pragma once

#include <string>

#include "install/install_config.h"
#include "platform/settings_store.h"

namespace registration {

// Sets value `name` of the open `key` to `text`. False when the store
// refuses it, and for a text longer than 511 characters (the registry's
// 512-character buffer with its terminator), which is never cut: a cut path
// would name another place.
bool WriteSettingString(platform::SettingsKey& key, const wchar_t* name, const wchar_t* text);

// The current user's Run value `name`: "\"<target>\"  <arguments>", and on
// systems where that value starts nothing, the desktop's autostart entry.
bool WriteRunKey(const std::wstring& name, const std::wstring& target,
                 const std::wstring& arguments);

// The uninstall entry under the product folder's name: the uninstaller,
// the game's names and versions, the install folder, and the attribution
// values reset.
bool WriteUninstallKey(const InstallConfig& config);

// The launcher's shortcuts on the desktop (when the user has a desktop
// folder) and in a menu folder of the game's name; old ones are replaced.
bool CreateShortcuts(const InstallConfig& config);

// The "gamecfg" file in the install folder, section [General].
bool WriteGameConfig(const InstallConfig& config);

// Paths written into values use the native separator only.
std::wstring WithNativeSeparators(std::wstring path);

}  // namespace registration
