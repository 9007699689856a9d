// Whether the names of a configuration stay names: each of them becomes a
// file or folder name below the user's folders (product folder, launcher,
// shortcuts, the download's file), so none may carry a path of its own.
#pragma once

#include <string>

#include "install/install_config.h"

// True when `name` is at most one path level: no "/" or "\" (both separate
// levels), no NUL, and not "..". The empty text is a name too (optional
// values may be empty).
bool IsPlainName(const std::wstring& name);

// True when game_name, launcher_exe, sdk_flodername, op_id and game_id
// (which make the download's file name and the default product folder) and,
// for a branch that is not the main one, branch_id (which suffixes the
// product folder and shortcut names) are plain names. Narrow values are
// taken as UTF-8.
bool ConfigNamesArePlain(const InstallConfig& config);
