// The installer's configuration record: what one build of the installer is
// for (from the embedded config.ini and the executable's name), completed
// later with the install folder and the package data of the package-info
// reply.
//
// A plain value: the entry point keeps one, the window copies it and sets
// `install_dir`, each install controller copies that and fills `version`,
// `ver` and `url`. Narrow texts are UTF-8 as read from config.ini or the
// reply; wide texts are paths, names and window texts.
#pragma once

#include <string>

struct InstallConfig {
  std::string version;          // package version text (package-info reply)
  std::string ver;              // package build number, decimal (package-info reply)
  std::string info_url;         // config.ini's address, then the complete request URL
  std::string url;              // package download address (package-info reply)
  std::string op_id;            // operator id (required)
  std::string game_id;          // game id (required)
  std::string branch_id;        // branch id; empty for none
  std::wstring game_name;       // display name of the game
  std::wstring launcher_exe;    // launcher's file name inside the install folder (required)
  std::wstring install_dir;     // install folder, always ending in a separator (the window)
  std::wstring sdk_flodername;  // product folder name (given or derived)
  bool main_branch = true;      // false: a non-main branch, whose names get "_" + branch_id
  std::string package_key;      // the operator's package key, base64 (config.ini); "" for none
};
