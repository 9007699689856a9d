// The package-info request URL and its `code` parameter.
#pragma once

#include <string>

#include "install/install_config.h"

// The `code` parameter for the executable at `executable_path`: when the
// path has a separator ("/" or "\") and a "." after the last one, the text
// between the last separator and the last "." (possibly empty), in the
// locale's codeset and percent-encoded by UrlEncode; otherwise
// "qx_dl_installer". ".../my setup.run" gives "my+setup", ".../.run" an
// empty code, ".../installer" "qx_dl_installer".
std::string RequestCode(const std::wstring& executable_path);

// The request URL: config.info_url, "?", "code=" code, "&op_id=" op_id,
// "&game_id=" game_id, "&os=" os, "&client_id=" client_id,
// "&c_version=1.1.0.1", then "&branch_id=" branch_id when branch_id is not
// empty. Only `code` is encoded (by RequestCode); the other values are put in
// as they are. "?" is added even when the address already has a query.
std::string BuildRequestUrl(const InstallConfig& config, const std::string& code,
                            const std::string& os, const std::string& client_id);
