#include "startup/load_install_config.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "startup/setup_resources.h"
#include "tests/support/temp_home.h"
#include "toolkit/resource_manager.h"

namespace {

constexpr char kResList[] =
    "<Res><Xml id=\"XML_CONFIG_INI\" path=\"config.ini\"/>"
    "<Xml id=\"XML_MAIN_WINDOW\" path=\"xml/main_window.xml\"/></Res>";

constexpr char kBase[] =
    "[General]\n"
    "op_id=3501\n"
    "game_id=2011502\n"
    "launcher_exe=IHStarter.exe\n"
    "game_name=Iron Harbor\n";
constexpr char kInfoUrl[] = "info_url=https://packages.example.com/package/package-info\n";
constexpr char kFolder[] = "sdk_flodername=Iron Harbor\n";

class LoadInstallConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { Resources().Reset(); }
  void TearDown() override { Resources().Reset(); }
  static toolkit::CResourceManager& Resources() { return toolkit::CResourceManager::GetInstance(); }

  // Serves `res_xml` and, unless null, `config` as loose resource files.
  void UseResources(const char* res_xml, const char* config) {
    std::string folder = testsupport::MakeTempDir("res");
    ASSERT_TRUE(testsupport::WriteFile(folder + "/res.xml", res_xml));
    if (config != nullptr) {
      ASSERT_TRUE(testsupport::WriteFile(folder + "/config.ini", config));
    }
    Resources().SetResourcePath(std::wstring(folder.begin(), folder.end()));
    ASSERT_TRUE(Resources().LoadResourceList());
  }
};

// The whole URL of a run of the test binary, whose name has no extension and
// so sends the default code.
// The code is the test program's stem where its name has an extension (Windows);
// the OS name is empty outside Windows.
const std::regex kShippedUrl(
    "https://packages\\.example\\.com/package/package-info\\?code=(qx_dl_installer|startup_tests)"
    "&op_id=3501&game_id=2011502&os=(Win[0-9A-Za-z]+)?_(64|32)&client_id=[0-9a-f]{32}"
    "&c_version=1\\.1\\.0\\.1");

TEST_F(LoadInstallConfigTest, BuildsTheRequestUrl) {
  UseResources(kResList, (std::string(kBase) + kInfoUrl + kFolder).c_str());
  InstallConfig config;
  ASSERT_TRUE(LoadInstallConfig(config));
  EXPECT_TRUE(std::regex_match(config.info_url, kShippedUrl)) << config.info_url;
  EXPECT_EQ(config.sdk_flodername, L"Iron Harbor");
  EXPECT_EQ(config.game_name, L"Iron Harbor");
  EXPECT_EQ(config.launcher_exe, L"IHStarter.exe");
}

TEST_F(LoadInstallConfigTest, DerivedFolderNameAndBranches) {
  struct Case {
    const char* name;
    std::string extra;  // lines after kBase
    std::wstring sdk_flodername;
    const char* url_tail;  // after the shipped URL; null: no URL at all
  } cases[] = {
      {"derived folder name", kInfoUrl, L"qxgame_3501_2011502", ""},
      {"branch of the main line", std::string(kInfoUrl) + kFolder + "branch_id=7\n", L"Iron Harbor",
       "&branch_id=7"},
      {"other branch", std::string(kInfoUrl) + kFolder + "branch_id=7\nmain_branch=false\n",
       L"Iron Harbor_7", "&branch_id=7"},
      {"other branch, derived folder name",
       std::string("main_branch=false\nbranch_id=7\n") + kInfoUrl, L"qxgame_3501_2011502_7",
       "&branch_id=7"},
      {"other branch without branch id", std::string(kInfoUrl) + kFolder + "main_branch=false\n",
       L"Iron Harbor", ""},
      {"no info_url: no URL and no suffix",
       std::string(kFolder) + "branch_id=7\nmain_branch=false\n", L"Iron Harbor", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Resources().Reset();
    UseResources(kResList, (kBase + c.extra).c_str());
    InstallConfig config;
    ASSERT_TRUE(LoadInstallConfig(config));
    EXPECT_EQ(config.sdk_flodername, c.sdk_flodername);
    if (c.url_tail == nullptr) {
      EXPECT_EQ(config.info_url, "");
      continue;
    }
    std::string tail = c.url_tail;
    ASSERT_GE(config.info_url.size(), tail.size());
    std::string head = config.info_url.substr(0, config.info_url.size() - tail.size());
    EXPECT_TRUE(std::regex_match(head, kShippedUrl)) << config.info_url;
    EXPECT_EQ(config.info_url.substr(head.size()), tail);
  }
}

TEST_F(LoadInstallConfigTest, IncompleteOrMissingConfigurationIsRefused) {
  struct Case {
    const char* name;
    const char* res_xml;
    const char* config;
  } cases[] = {
      {"required keys present", kResList, "[General]\nop_id=1\ngame_id=2\nlauncher_exe=a\n"},
      {"empty launcher_exe", kResList, "[General]\nop_id=1\ngame_id=2\nlauncher_exe=\n"},
      {"no op_id", kResList, "[General]\ngame_id=2\nlauncher_exe=a\n"},
      {"empty game_id", kResList, "[General]\nop_id=1\ngame_id=\nlauncher_exe=a\n"},
      {"op_id only on the first line", kResList, "op_id=1\ngame_id=2\nlauncher_exe=a\n"},
      {"empty file", kResList, ""},
      {"file missing", kResList, nullptr},
      {"not in the resource list", "<Res><Xml id=\"XML_MAIN_WINDOW\" path=\"config.ini\"/></Res>",
       "[General]\nop_id=1\ngame_id=2\nlauncher_exe=a\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Resources().Reset();
    UseResources(c.res_xml, c.config);
    InstallConfig config;
    EXPECT_EQ(LoadInstallConfig(config), c.name == cases[0].name);
  }
}

TEST_F(LoadInstallConfigTest, NamesHoldingAPathAreACorruptedConfiguration) {
  const struct {
    const char* lines;  // after kBase
    bool ok;
  } cases[] = {
      {"game_name=../../Desktop/x\n", false},
      {"sdk_flodername=../../../../tmp/evil\n", false},
      {"launcher_exe=../../../tmp/planted.run\n", false},
      {"launcher_exe=bin\\start.exe\n", false},
      {"sdk_flodername=..\n", false},
      {"op_id=1/../../x\n", false},
      {"branch_id=7/../../x\nmain_branch=false\n", false},
      {"game_name=Iron Harbor: Tides .. of war\n", true},
      {"sdk_flodername=...\n", true},
      {"branch_id=7/x\n", true},  // the main branch's names get no branch id
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    Resources().Reset();
    UseResources(kResList, (std::string(kBase) + kInfoUrl + c.lines).c_str());
    InstallConfig config;
    EXPECT_EQ(LoadInstallConfig(config), c.ok);
  }
}

// This test binary carries no embedded package: set-up finds nothing, the
// configuration is missing and every text shows its key.
TEST_F(LoadInstallConfigTest, WithoutEmbeddedPackageNothingLoads) {
  SetupResources();
  EXPECT_EQ(Resources().GetResourceType(), toolkit::kResourceTypeZipMemory);
  EXPECT_EQ(Resources().GetResourcePath(), Resources().GetInstancePath());
  EXPECT_FALSE(Resources().HasResourceZip());
  InstallConfig config;
  EXPECT_FALSE(LoadInstallConfig(config));
  EXPECT_EQ(Resources().GetText(L"Failed..."), L"Failed...");
}

}  // namespace
