// Reading the installer's config.ini into an InstallConfig.
#pragma once

#include <string>

#include "install/install_config.h"

// Stores the keys of config.ini's `text` into `*config`, by these rules:
// lines end in LF (a CR before it is allowed); the first line is skipped
// unread; empty lines, section headers ("[...]") and lines without "=" are
// skipped; every other line is split at its first "=" into a key, compared
// exactly (case-sensitive, untrimmed), and a value, from which every CR is
// removed. op_id, game_id, info_url, branch_id and package_key store the
// value as it is,
// also when empty; launcher_exe, game_name and sdk_flodername store it
// converted from UTF-8 and ignore an empty value; main_branch is set to false
// by exactly "false" and otherwise left alone. A repeated key overrides the
// earlier value (within those rules); other keys are ignored.
void ReadConfigIni(const std::string& text, InstallConfig* config);
