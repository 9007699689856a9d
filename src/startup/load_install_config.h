// Start-up: the installer's configuration from the embedded config.ini and
// the executable's own name.
#pragma once

#include "install/install_config.h"

// Fills `*config` (a record with its initial values) from the resource
// package's config.ini, found through the resource list id "XML_CONFIG_INI"
// (see ReadConfigIni for the line rules); derives sdk_flodername
// ("qxgame_" + op_id + "_" + game_id) when config.ini gives none; and, when
// info_url is set, replaces it with the complete package-info request URL
// (BuildRequestUrl with this executable's RequestCode, GetOsName and
// GetClientId), appending "_" + branch_id to sdk_flodername for a non-main
// branch with a branch id.
//
// Returns false when the resource list has no "XML_CONFIG_INI", its file is
// missing, unreadable or empty, op_id, game_id or launcher_exe ends up
// empty, or a name is no plain name (ConfigNamesArePlain); `*config` may
// then be partly filled. An empty info_url is no error
// (the URL stays empty). Needs SetupResources (or an equivalent set-up of
// toolkit::CResourceManager) first. Main thread, before other threads run
// (GetClientId caches on first use).
bool LoadInstallConfig(InstallConfig& config);
