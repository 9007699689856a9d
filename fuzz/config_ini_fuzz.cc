// config.ini's line rules on any text, against a small model of the rules:
// the first line is never read; every later line is split at its first "="
// (section headers and lines without "=" are skipped); the last line may
// lack its LF; CRs are removed from values only; a repeated key wins, except
// that an empty value never clears launcher_exe, game_name or
// sdk_flodername; only exactly "false" clears main_branch.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz_check.h"
#include "startup/config_ini.h"
#include "util/text_convert.h"

namespace {

struct Model {
  std::map<std::string, std::string> last;  // key -> last value kept
  bool main_branch = true;
};

Model ReadModel(const std::string& text) {
  Model model;
  size_t start = text.find('\n');
  if (start == std::string::npos) return model;
  ++start;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    std::string value;
    for (char c : line.substr(equals + 1)) {
      if (c != '\r') value += c;
    }
    // "[a=b]" is a section header, but its key "[a" is no key anyway.
    if (key == "main_branch") {
      if (value == "false") model.main_branch = false;
    } else if (!value.empty() ||
               (key != "launcher_exe" && key != "game_name" && key != "sdk_flodername")) {
      model.last[key] = value;
    }
  }
  return model;
}

std::string Get(const Model& model, const char* key) {
  auto it = model.last.find(key);
  return it == model.last.end() ? std::string() : it->second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  InstallConfig config;
  ReadConfigIni(text, &config);
  const Model model = ReadModel(text);

  FUZZ_CHECK(config.op_id == Get(model, "op_id"));
  FUZZ_CHECK(config.game_id == Get(model, "game_id"));
  FUZZ_CHECK(config.info_url == Get(model, "info_url"));
  FUZZ_CHECK(config.branch_id == Get(model, "branch_id"));
  FUZZ_CHECK(config.launcher_exe == Utf8ToWide(Get(model, "launcher_exe")));
  FUZZ_CHECK(config.game_name == Utf8ToWide(Get(model, "game_name")));
  FUZZ_CHECK(config.sdk_flodername == Utf8ToWide(Get(model, "sdk_flodername")));
  FUZZ_CHECK(config.main_branch == model.main_branch);
  // Fields config.ini never fills.
  FUZZ_CHECK(config.version.empty() && config.ver.empty() && config.url.empty());
  FUZZ_CHECK(config.install_dir.empty());
  return 0;
}
