/*
 * Stores the configuration's identifiers and launcher name in an ini file beside the game, with
 * one WriteIniString call per key.
 */
#include "install/registration.h"
#include "platform/ini_profile.h"
#include "util/text_convert.h"

namespace registration {

bool WriteGameConfig(const InstallConfig& config) {
  const std::wstring file = config.install_dir + L"gamecfg";
  const struct {
    const wchar_t* key;
    std::wstring value;
  } keys[] = {
      {L"version", AnsiToWide(config.version)},
      {L"ver", AnsiToWide(config.ver)},
      {L"opid", AnsiToWide(config.op_id)},
      {L"gameid", AnsiToWide(config.game_id)},
      {L"installVer", L"111001"},
      {L"sdkExe", config.launcher_exe},
      {L"sdkFloderName", config.sdk_flodername},
  };
  bool all = true;
  for (const auto& entry : keys) {
    // The write stands before && so that one failed key does not skip the later ones.
    all = platform::WriteIniString(file, L"General", entry.key, entry.value) && all;
  }
  return all;
}

}  // namespace registration
