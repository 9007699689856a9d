/*
 * Reads the text line by line and hands each key and value to StoreValue, which picks the field.
 * Fields whose keys do not occur keep what the caller's config held, so defaults must be in place
 * beforehand.
 */
#include "startup/config_ini.h"

#include "util/text_convert.h"

namespace {

void StoreValue(const std::string& key, std::string value, InstallConfig* config) {
  std::string::size_type cr;
  while ((cr = value.find('\r')) != std::string::npos) value.erase(cr, 1);

  if (key == "op_id") {
    config->op_id = value;
  } else if (key == "game_id") {
    config->game_id = value;
  } else if (key == "info_url") {
    config->info_url = value;
  } else if (key == "branch_id") {
    config->branch_id = value;
  } else if (key == "package_key") {
    config->package_key = value;
  } else if (key == "main_branch") {
    // No value sets this back to true, so one "false" line holds for the rest of the file.
    if (value == "false") config->main_branch = false;
  } else if (value.empty()) {
    // An empty launcher_exe, game_name or sdk_flodername keeps what was there.
  } else if (key == "launcher_exe") {
    config->launcher_exe = Utf8ToWide(value);
  } else if (key == "game_name") {
    config->game_name = Utf8ToWide(value);
  } else if (key == "sdk_flodername") {
    config->sdk_flodername = Utf8ToWide(value);
  }
}

bool IsSectionHeader(const std::string& line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

}  // namespace

void ReadConfigIni(const std::string& text, InstallConfig* config) {
  std::string::size_type end = text.find('\n');
  if (end == std::string::npos) return;  // only the first line, which is never read
  std::string::size_type start = end + 1;
  while (start < text.size()) {
    end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;

    // Lines still carry their CR here: "[Last]\r" does not count as a header and is dropped for
    // lacking "=", as is a line holding just "\r".
    if (line.empty() || IsSectionHeader(line)) continue;
    std::string::size_type equals = line.find('=');
    if (equals == std::string::npos) continue;
    StoreValue(line.substr(0, equals), line.substr(equals + 1), config);
  }
}
