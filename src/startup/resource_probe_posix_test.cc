// Runs the resource probe (an installer built by add_game_installer with the
// shipped resource tree and a fixture config.ini) copied alone into a fresh
// folder, to show that the package travels inside the executable.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// Copies the probe alone to a fresh folder under `name`; returns its path.
std::string MoveProbe(const std::string& name) {
  // The probe takes its request code from its own file name, so each caller chooses the name that
  // the copy gets.
  std::string path = testsupport::MakeTempDir("moved") + "/" + name;
  fs::copy_file(RESOURCE_PROBE_PATH, path);
  return path;
}

// Runs the probe with LANG=`lang` and returns its "name=value" lines.
std::map<std::string, std::string> RunProbe(const std::string& path, const char* lang) {
  // LANGUAGE, LC_ALL and LC_MESSAGES outrank LANG in the usual locale lookup. A value inherited
  // from the shell that started the tests would hide the locale under test.
  unsetenv("LANGUAGE");
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", lang, 1);
  std::map<std::string, std::string> values;
  // The single quotes keep a name with a space, such as "my setup.run", one word for the shell.
  // The path itself must hold no single quote.
  FILE* out = popen(("'" + path + "'").c_str(), "r");
  if (out == nullptr) return values;
  std::string text;
  char chunk[4096];
  std::size_t got;
  while ((got = fread(chunk, 1, sizeof(chunk), out)) > 0) text.append(chunk, got);
  // A probe that crashes or exits with an error is reported here, but the lines it printed before
  // that are still parsed and returned.
  EXPECT_EQ(pclose(out), 0);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Splits at the first '=' only, because info_url carries more of them in its query. Lines
    // without one are skipped.
    std::size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

TEST(ResourceProbeTest, MovedExecutableStillFindsItsPackage) {
  std::string probe = MoveProbe("qx_dl_installer.run");
  auto values = RunProbe(probe, "de_DE.UTF-8");
  EXPECT_EQ(values["config_loaded"], "yes");
  EXPECT_EQ(values["op_id"], "3501");
  EXPECT_EQ(values["launcher_exe"], "IHStarter.exe");
  // The fixture config.ini replaced the tree's: a non-main branch 7.
  EXPECT_EQ(values["sdk_flodername"], "Iron Harbor_7");
  // rfind with position 0 tests for a prefix. The expected text stops after "os=", so the value of
  // that parameter is left open.
  EXPECT_EQ(values["info_url"].rfind(
                "https://packages.example.com/package/package-info?code=qx_dl_installer&op_id=3501"
                "&game_id=2011502&os=",
                0),
            0u)
      << values["info_url"];
  EXPECT_NE(values["info_url"].find("&c_version=1.1.0.1&branch_id=7"), std::string::npos);
  // A missing line reads as an empty string, on which stoul throws, so the test fails then too.
  EXPECT_GT(std::stoul(values["skin_bytes"]), 1000u);
  EXPECT_GT(std::stoul(values["key_art_bytes"]), 10000u);
  EXPECT_EQ(values["language"], "de");
  EXPECT_EQ(values["text:Initializing..."], "Initialisierung...");
  EXPECT_EQ(values["text:INITIALIZING…"], "INITIALIZING…");  // no such key in German
  EXPECT_EQ(values["text:Change"], "Ändern");
}

TEST(ResourceProbeTest, LanguageTextsPerLocale) {
  std::string probe = MoveProbe("qx_dl_installer.run");
  struct Case {
    const char* lang;
    const char* initializing;  // stage 0
    const char* unknown_stage;
    const char* failed;
  } cases[] = {
      {"en_US.UTF-8", "Initializing...", "INITIALIZING…", "Install failed."},
      {"es_ES.UTF-8", "Initializing...", "INICIALIZANDO…", "Ha fallado..."},
      {"zh_TW.UTF-8", "正在初始化...", "INITIALIZING…", "安裝失敗。"},
      {"nl_NL.UTF-8", "Initializing...", "INITIALIZING…", "Install failed."},
  };
  // A text missing from the chosen language shows its key: Spanish has only the capital key,
  // Chinese only the other. Dutch has no language file and gets the English texts, hence "Install
  // failed.".
  for (const Case& c : cases) {
    auto values = RunProbe(probe, c.lang);
    EXPECT_EQ(values["text:Initializing..."], c.initializing) << c.lang;
    EXPECT_EQ(values["text:INITIALIZING…"], c.unknown_stage) << c.lang;
    EXPECT_EQ(values["text:Failed..."], c.failed) << c.lang;
  }
}

TEST(ResourceProbeTest, ExecutableNameGivesTheRequestCode) {
  struct Case {
    const char* name;
    const char* code;
  } cases[] = {
      {"my setup.run", "my+setup"},
      {"iron.harbor.setup.run", "iron.harbor.setup"},
      {"installer", "qx_dl_installer"},
      {".run", ""},
  };
  // Only the last extension is dropped, a space becomes '+', a name without an extension gives the
  // default code, and ".run" leaves an empty one.
  for (const Case& c : cases) {
    auto values = RunProbe(MoveProbe(c.name), "C.UTF-8");
    EXPECT_EQ(values["config_loaded"], "yes") << c.name;
    // Matching from "?code=" up to "&op_id=" pins the whole code, so a longer code or a non-empty
    // one for ".run" fails.
    EXPECT_NE(values["info_url"].find(std::string("?code=") + c.code + "&op_id="),
              std::string::npos)
        << c.name << ": " << values["info_url"];
  }
}

}  // namespace
