// Prints, one "name=value" line each, what the start-up finds in the resource
// package embedded in this executable: whether the configuration loads and
// its values, the sizes of the skin and the key art, and a few language texts.
#include <cstdio>
#include <string>

#include "install/install_config.h"
#include "startup/load_install_config.h"
#include "startup/pick_language_code.h"
#include "startup/setup_resources.h"
#include "toolkit/resource_manager.h"
#include "util/text_convert.h"

namespace {

void Print(const std::string& name, const std::string& value) {
  std::printf("%s=%s\n", name.c_str(), value.c_str());
}

std::size_t PackageFileSize(const std::wstring& path) {
  std::string bytes;
  return toolkit::CResourceManager::GetInstance().ReadFile(path, &bytes) ? bytes.size() : 0;
}

}  // namespace

int main() {
  SetupResources();
  toolkit::CResourceManager& resources = toolkit::CResourceManager::GetInstance();

  InstallConfig config;
  Print("config_loaded", LoadInstallConfig(config) ? "yes" : "no");
  Print("op_id", config.op_id);
  Print("launcher_exe", WideToUtf8(config.launcher_exe));
  Print("sdk_flodername", WideToUtf8(config.sdk_flodername));
  Print("info_url", config.info_url);
  Print("language", WideToUtf8(PickLanguageCode()));
  Print("skin_bytes", std::to_string(PackageFileSize(resources.GetFilePath(L"XML_MAIN_WINDOW"))));
  Print("key_art_bytes", std::to_string(PackageFileSize(resources.GetImagePath(L"img_back"))));
  for (const wchar_t* key : {L"Initializing...", L"INITIALIZING…", L"Failed...", L"Change"}) {
    Print("text:" + WideToUtf8(key), WideToUtf8(resources.GetText(key)));
  }
  return 0;
}
