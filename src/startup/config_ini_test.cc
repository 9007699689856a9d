/*
 * Checks ReadConfigIni by parsing short texts and comparing the resulting fields. ExpectConfig
 * starts from a fresh InstallConfig each time, so the expectations also cover the defaults of
 * fields the text leaves alone. One test runs a complete sample file with different line endings,
 * one goes through the line rules case by case, and the last looks at package_key, which
 * ExpectConfig does not compare.
 */
#include "startup/config_ini.h"

#include <gtest/gtest.h>

namespace {

// The section header takes the first line, which the reader skips; a key placed there would be
// lost.
constexpr char kShipped[] =
    "[General]\n"
    "op_id=3501\n"
    "game_id=2011502\n"
    "info_url=https://packages.example.com/package/package-info\n"
    "launcher_exe=IHStarter.exe\n"
    "game_name=Iron Harbor\n"
    "sdk_flodername=Iron Harbor\n";

// The members are filled by position in the tables below, so their order must match the
// initialisers.
struct Expected {
  std::string op_id, game_id, info_url, branch_id;
  std::wstring launcher_exe, game_name, sdk_flodername;
  bool main_branch;
};

void ExpectConfig(const std::string& text, const Expected& e) {
  InstallConfig c;
  ReadConfigIni(text, &c);
  EXPECT_EQ(c.op_id, e.op_id);
  EXPECT_EQ(c.game_id, e.game_id);
  EXPECT_EQ(c.info_url, e.info_url);
  EXPECT_EQ(c.branch_id, e.branch_id);
  EXPECT_EQ(c.launcher_exe, e.launcher_exe);
  EXPECT_EQ(c.game_name, e.game_name);
  EXPECT_EQ(c.sdk_flodername, e.sdk_flodername);
  EXPECT_EQ(c.main_branch, e.main_branch);
  // Fields config.ini never fills.
  EXPECT_TRUE(c.version.empty() && c.ver.empty() && c.url.empty() && c.install_dir.empty());
}

// The sample has neither branch_id nor main_branch, so the empty string and the true here are the
// defaults of InstallConfig.
const Expected kShippedValues = {"3501",
                                 "2011502",
                                 "https://packages.example.com/package/package-info",
                                 "",
                                 L"IHStarter.exe",
                                 L"Iron Harbor",
                                 L"Iron Harbor",
                                 true};

TEST(ReadConfigIniTest, ShippedFileWithLfOrCrLf) {
  ExpectConfig(kShipped, kShippedValues);
  std::string crlf;
  // Every LF becomes CR LF. The expected values stay the same because the CR ends up at the end of
  // each value, where it is removed.
  for (char ch : std::string(kShipped))
    crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  ExpectConfig(crlf, kShippedValues);
  // Without the last LF the final line ends at the end of the text, and sdk_flodername must still
  // be read.
  std::string no_final_newline = kShipped;
  no_final_newline.pop_back();
  ExpectConfig(no_final_newline, kShippedValues);
}

TEST(ReadConfigIniTest, LineRules) {
  // Most texts begin with a throwaway "x" line, because the first line is not read. In the headers
  // case "[a=b]" shows that the header test comes before the split at "=". In the CR case
  // "op_id\r" is a different key from "op_id", so op_id stays empty while game_id loses its three
  // CRs and becomes "12".
  struct Case {
    const char* name;
    std::string text;
    Expected expected;
  } cases[] = {
      {"first line is never read", "op_id=9\ngame_id=1\n", {"", "1", "", "", L"", L"", L"", true}},
      {"only a first line", "op_id=9", {"", "", "", "", L"", L"", L"", true}},
      {"keys are exact, untrimmed and case-sensitive",
       "[General]\nop_id = 1\n op_id=2\nOP_ID=3\ngame_id=4 \n",
       {"", "4 ", "", "", L"", L"", L"", true}},
      {"value keeps everything after the first =",
       "x\ninfo_url=https://h/info?a=b&c==d\nbranch_id==\n",
       {"", "", "https://h/info?a=b&c==d", "=", L"", L"", L"", true}},
      {"headers, empty lines and lines without = are skipped; keys count in any section",
       "x\n\n[Other]\nop_id\n[a=b]\nop_id=5\n\r\n[Last]\n",
       {"5", "", "", "", L"", L"", L"", true}},
      {"every CR leaves the value, the key keeps its bytes",
       "x\ngame_id=1\r2\r\r\nop_id\r=3\n",
       {"", "12", "", "", L"", L"", L"", true}},
      {"a later value wins, also an empty one for the plain keys",
       "x\nop_id=1\nop_id=2\ngame_id=1\ngame_id=\nbranch_id=7\nbranch_id=\n",
       {"2", "", "", "", L"", L"", L"", true}},
      {"an empty launcher_exe, game_name or sdk_flodername keeps the earlier value",
       "x\nlauncher_exe=a.exe\ngame_name=A\nsdk_flodername=S\nlauncher_exe=\ngame_name=\n"
       "sdk_flodername=\n",
       {"", "", "", "", L"a.exe", L"A", L"S", true}},
      {"texts are UTF-8",
       "x\ngame_name=铁港 Ω\nlauncher_exe=Démarrer.exe\n",
       {"", "", "", "", L"Démarrer.exe", L"铁港 Ω", L"", true}},
      {"main_branch=False and =0 keep the main branch",
       "x\nmain_branch=False\nmain_branch=0\nmain_branch=FALSE\nmain_branch= false\n",
       {"", "", "", "", L"", L"", L"", true}},
      {"only false marks another branch, and nothing sets it back",
       "x\nmain_branch=false\r\nmain_branch=true\n",
       {"", "", "", "", L"", L"", L"", false}},
  };
  for (const Case& c : cases) {
    // The comparisons sit in ExpectConfig, so a failure would point there; the trace adds the name
    // of the case.
    SCOPED_TRACE(c.name);
    ExpectConfig(c.text, c.expected);
  }
}

// The key's base64 keeps its "=" padding (the line splits at the first
// "="), loses the CR, and a later line wins, empty included.
TEST(ReadConfigIniTest, PackageKeyIsKeptWithItsPadding) {
  const struct {
    std::string text, key;
  } cases[] = {
      {"x\npackage_key=MFkw+/ab==\r\n", "MFkw+/ab=="},
      {"x\npackage_key=AAAA\npackage_key=\n", ""},
      {"x\nPackage_key=AAAA\n", ""},
  };
  for (const auto& c : cases) {
    // A new config for each case keeps a key from an earlier text from hiding a missing one, as in
    // the last case, where the capital P makes the key unknown.
    InstallConfig config;
    ReadConfigIni(c.text, &config);
    EXPECT_EQ(config.package_key, c.key) << c.text;
  }
}

}  // namespace
