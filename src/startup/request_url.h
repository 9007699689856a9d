// The package-info request URL and its `code` parameter.
#pragma once

#include <string>

#include "install/install_config.h"

// The `code` parameter for an executable whose file name without its last
// extension is `executable_stem` (empty when the name has no extension):
// the stem in the locale's codeset, percent-encoded by UrlEncode, or
// "qx_dl_installer" for an empty stem. "my setup" gives "my+setup".
std::string RequestCode(const std::wstring& executable_stem);

// The request URL: config.info_url, "?", "code=" code, "&op_id=" op_id,
// "&game_id=" game_id, "&os=" os, "&client_id=" client_id,
// "&c_version=1.1.0.1", then "&branch_id=" branch_id when branch_id is not
// empty. Only `code` is encoded (by RequestCode); the other values are put in
// as they are. "?" is added even when the address already has a query.
std::string BuildRequestUrl(const InstallConfig& config, const std::string& code,
                            const std::string& os, const std::string& client_id);
