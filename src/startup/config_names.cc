#include "startup/config_names.h"

#include "util/text_convert.h"

bool IsPlainName(const std::wstring& name) {
  return name.find_first_of(std::wstring(L"/\\\0", 3)) == std::wstring::npos && name != L"..";
}

bool ConfigNamesArePlain(const InstallConfig& config) {
  // Checked byte-wise as well: a conversion drops what follows a NUL.
  for (const std::string* value : {&config.op_id, &config.game_id, &config.branch_id}) {
    if (value == &config.branch_id && config.main_branch) continue;
    if (value->find('\0') != std::string::npos || !IsPlainName(Utf8ToWide(*value))) return false;
  }
  return IsPlainName(config.game_name) && IsPlainName(config.launcher_exe) &&
         IsPlainName(config.sdk_flodername);
}
