#include "startup/instance_names.h"

#include "util/text_convert.h"

std::wstring ComposeWindowTitle(const InstallConfig& config) {
  std::wstring title = L"Install Game - " + config.game_name;
  if (!config.main_branch) title += L"_" + Utf8ToWide(config.branch_id);
  return title;
}

std::wstring ComposeMutexName(const InstallConfig& config) {
  return L"GameInstallVEXKITMutex-" + config.sdk_flodername;
}
