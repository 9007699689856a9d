/*
 * Installs a package into folders whose names hold a backslash and checks that it is treated as a
 * separator throughout. A case gets a fresh service and temporary base folder, runs the
 * installation to its end, then compares launcher, configuration file and desktop shortcut with
 * one native path.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "install/download_control.h"
#include "install/install_fixture_test.h"
#include "tests/support/temp_home.h"
#include "util/folder_utils.h"
#include "util/path_utils.h"
#include "util/text_convert.h"

namespace installtest {
namespace {

using testsupport::ReadFile;

TEST(DownLoadControlTest, BackslashInTheInstallFolderIsASeparatorEverywhere) {
  const struct {
    const char* name;
    const wchar_t* product;  // sdk_flodername
    const wchar_t* tail;     // what the window makes of the chosen folder
    const char* native;      // where the game must land
  } cases[] = {
      {"chosen folder", L"Iron Harbor", L"/my\\games/Iron Harbor/app/",
       "/my/games/Iron Harbor/app/"},
      {"product folder", L"Iron\\Harbor", L"/Iron\\Harbor/app/", "/Iron/Harbor/app/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PackageService service;
    service.ServeInfo("");
    service.ServePackage(GamePackage());
    InstallConfig config = MakeConfig(service);
    const std::string base = testsupport::MakeTempDir("chosen");
    config.sdk_flodername = c.product;
    config.install_dir = Utf8ToWide(base) + c.tail;
    RecordingDelegate delegate;
    RunInstallation(config, &delegate);

    EXPECT_EQ(delegate.Stages(), "0,1,2,3");
    // With a base of /tmp/b, the first case installs to /tmp/b/my\games/Iron Harbor/app/ and must
    // land in /tmp/b/my/games/Iron Harbor/app/.
    const std::string dir = base + c.native;
    EXPECT_EQ(ReadFile(dir + "IHStarter.run"), "#!/bin/sh\necho starting\n");
    EXPECT_FALSE(Exists(dir + "Tmpdown"));
    EXPECT_TRUE(Exists(dir + "gamecfg"));
    const std::string shortcut = ReadFile(testsupport::TempHome() + "/Desktop/Iron Harbor.desktop");
    // The shortcut must name the converted folder; the text of install_dir still has its
    // backslash.
    EXPECT_NE(shortcut.find("Path=" + dir), std::string::npos) << shortcut;
  }
}

}  // namespace
}  // namespace installtest
