#include "startup/load_install_config.h"

#include <string>

#include "platform/executable_path.h"
#include "startup/config_ini.h"
#include "startup/config_names.h"
#include "startup/request_url.h"
#include "toolkit/resource_manager.h"
#include "util/machine_id.h"
#include "util/os_info.h"
#include "util/text_convert.h"

bool LoadInstallConfig(InstallConfig& config) {
  toolkit::CResourceManager& resources = toolkit::CResourceManager::GetInstance();
  std::wstring path = resources.GetFilePath(L"XML_CONFIG_INI");
  std::string text;
  if (path.empty() || !resources.ReadFile(path, &text) || text.empty()) return false;

  ReadConfigIni(text, &config);
  if (config.op_id.empty() || config.game_id.empty() || config.launcher_exe.empty()) return false;

  if (config.sdk_flodername.empty()) {
    config.sdk_flodername =
        L"qxgame_" + Utf8ToWide(config.op_id) + L"_" + Utf8ToWide(config.game_id);
  }
  if (!config.info_url.empty()) {
    std::string os = WideToUtf8(GetOsName(GetOsVersionFlags(), GetSystemBits()));
    config.info_url =
        BuildRequestUrl(config, RequestCode(platform::ExecutablePath()), os, GetClientId());
    if (!config.branch_id.empty() && !config.main_branch) {
      config.sdk_flodername += L"_" + Utf8ToWide(config.branch_id);
    }
  }
  // Each of these names becomes one file or folder name in the user's
  // folders; one holding a path ("../..") would lead the installation,
  // its shortcuts and the launcher it starts elsewhere.
  return ConfigNamesArePlain(config);
}
