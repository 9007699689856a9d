#include "startup/request_url.h"

#include "util/text_convert.h"
#include "util/url_encode.h"

namespace {

constexpr char kDefaultCode[] = "qx_dl_installer";
constexpr char kInstallerVersion[] = "1.1.0.1";

}  // namespace

std::string RequestCode(const std::wstring& executable_path) {
  const std::size_t separator = executable_path.find_last_of(L"/\\");
  const std::size_t dot = executable_path.rfind(L'.');
  if (separator == std::wstring::npos || dot == std::wstring::npos || dot < separator) {
    return kDefaultCode;
  }
  // What stands between them, even nothing: ".run" sends an empty code.
  return UrlEncode(WideToAnsi(executable_path.substr(separator + 1, dot - separator - 1)));
}

std::string BuildRequestUrl(const InstallConfig& config, const std::string& code,
                            const std::string& os, const std::string& client_id) {
  std::string url = config.info_url;
  url += "?code=" + code;
  url += "&op_id=" + config.op_id;
  url += "&game_id=" + config.game_id;
  url += "&os=" + os;
  url += "&client_id=" + client_id;
  url += "&c_version=";
  url += kInstallerVersion;
  if (!config.branch_id.empty()) url += "&branch_id=" + config.branch_id;
  return url;
}
