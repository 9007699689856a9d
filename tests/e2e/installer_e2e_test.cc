// The real installer executable on a display, used as a person would: its
// window found by title and clicked with xdotool, its package-info service and
// package served by a loopback server on the port its config.ini names.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/installer_process.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_http_server.h"

namespace {

const char kTitle[] = "Install Game - Iron Harbor";
constexpr int kWindowTimeoutMs = 20000;

// Places in the window (client coordinates of the skin).
constexpr int kStartX = 460, kStartY = 330;
constexpr int kChangeX = 790, kChangeY = 358;
constexpr int kCloseX = 904, kCloseY = 14;

// The game's launcher: records its process id, working folder and arguments
// in "launched.txt" beside itself, then stays running like a game would.
const char kLauncherScript[] =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$$\" \"$PWD\" \"$@\" > launched.tmp && mv launched.tmp launched.txt\n"
    "exec sleep 60\n";

std::string DataHome() { return std::getenv("XDG_DATA_HOME"); }
std::string InstallFolder() { return DataHome() + "/Iron Harbor/app"; }

// A ZIP package holding the launcher and some game data, made with zip(1).
std::string MakePackage() {
  const std::string tree = testsupport::MakeTempDir("package-tree");
  EXPECT_TRUE(testsupport::WriteFile(tree + "/IHStarter.run", kLauncherScript));
  EXPECT_EQ(chmod((tree + "/IHStarter.run").c_str(), 0755), 0);
  EXPECT_TRUE(testsupport::WriteFile(tree + "/data/harbor.dat", testsupport::PatternBody(400000)));
  const std::string package = testsupport::MakeTempDir("package") + "/game.zip";
  const std::string command = "cd '" + tree + "' && zip -q -0 -r '" + package + "' .";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return package;
}

std::string PackageInfo(int code, const std::string& package_url) {
  return "{\"code\":" + std::to_string(code) +
         ",\"data\":{\"version\":\"1.0.3\",\"ver\":103,\"url\":\"" + package_url + "\"}}";
}

class InstallerE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::HaveDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  }

  // The package stalls after `stall_after` bytes when that is not -1.
  void ServePackageInfo(int code, int64_t stall_after = -1) {
    server_ = std::make_unique<testsupport::TestHttpServer>(E2E_PORT);
    ASSERT_TRUE(server_->ok()) << "port " << E2E_PORT << " is taken";
    testsupport::Reply info;
    info.body = PackageInfo(code, server_->Url("/files/game.zip"));
    info.content_type = "application/json";
    server_->Route("/package/package-info", info);
    package_.file = MakePackage();
    // Slow enough that the downloading state can be seen.
    package_.piece_bytes = 16384;
    package_.piece_delay_ms = 40;
    package_.headers = {{"ETag", "\"game-1\""}};
    testsupport::Reply package = package_;
    package.stall_after = stall_after;
    server_->Route("/files/game.zip", package);
  }

  bool WaitForRequest(const std::string& path) {
    return e2e::WaitFor([&] { return !server_->RequestsFor(path).empty(); }, kWindowTimeoutMs);
  }

  // Clicks close and expects the process to end with 0.
  void CloseAndExpectExitZero(e2e::InstallerProcess& installer, const std::string& window) {
    e2e::ClickAt(window, kCloseX, kCloseY);
    int status = -1;
    ASSERT_TRUE(installer.WaitForExit(30000, &status));
    EXPECT_EQ(status, 0) << installer.StandardError();
  }

  std::unique_ptr<testsupport::TestHttpServer> server_;
  testsupport::Reply package_;  // as served, before any stall
};

// The file name of the program `pid` runs now; empty when it cannot be read.
std::string RunningProgramName(pid_t pid) {
  char target[4096] = {};
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  if (readlink(link.c_str(), target, sizeof(target) - 1) <= 0) return std::string();
  const std::string path = target;
  return path.substr(path.rfind('/') + 1);
}

// Descriptors a process holds, other than standard input, output and error.
std::vector<std::string> ExtraDescriptors(pid_t pid) {
  std::vector<std::string> targets;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return {"<unreadable>"};
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name == "0" || name == "1" || name == "2") continue;
    char target[4096] = {};
    readlink((folder + "/" + name).c_str(), target, sizeof(target) - 1);
    targets.push_back(name + " -> " + target);
  }
  closedir(dir);
  return targets;
}

TEST_F(InstallerE2eTest, StartInstallsThePackageAndHandsOverToTheLauncher) {
  ServePackageInfo(0);
  e2e::InstallerProcess installer(E2E_INSTALLER);
  ASSERT_TRUE(installer.started());
  const std::string window = e2e::WaitForWindow(kTitle, installer.pid(), kWindowTimeoutMs);
  ASSERT_FALSE(window.empty()) << installer.StandardError();
  e2e::SaveScreenshot(window, "folded");

  e2e::ClickAt(window, kChangeX, kChangeY);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  e2e::SaveScreenshot(window, "unfolded");

  e2e::ClickAt(window, kStartX, kStartY);
  ASSERT_TRUE(WaitForRequest("/files/game.zip"));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  e2e::SaveScreenshot(window, "downloading");

  int status = -1;
  ASSERT_TRUE(installer.WaitForExit(60000, &status)) << "the installer did not finish";
  EXPECT_EQ(status, 0) << installer.StandardError();
  EXPECT_TRUE(server_->RequestsFor("/package/package-info")[0].target.find(
                  "code=qx_dl_installer&") != std::string::npos);

  // The launcher runs in the install folder with the installer's stem.
  const std::string record_path = InstallFolder() + "/launched.txt";
  ASSERT_TRUE(e2e::WaitFor([&] { return !testsupport::ReadFile(record_path).empty(); }, 10000));
  std::istringstream record(testsupport::ReadFile(record_path));
  std::string pid_text, folder, argument, extra;
  std::getline(record, pid_text);
  std::getline(record, folder);
  std::getline(record, argument);
  EXPECT_EQ(folder, InstallFolder());
  EXPECT_EQ(argument, "/flag=qx_dl_installer");
  EXPECT_FALSE(std::getline(record, extra)) << "unexpected argument " << extra;
  const pid_t launcher = static_cast<pid_t>(std::stol(pid_text));

  // The game holds nothing of the installer, and a new installer starts
  // normally while it runs. Look once the script has become the program it
  // ends in: until its exec the shell holds descriptors of its own.
  ASSERT_TRUE(e2e::WaitFor([&] { return RunningProgramName(launcher) == "sleep"; }, 10000))
      << RunningProgramName(launcher);
  EXPECT_EQ(ExtraDescriptors(launcher), std::vector<std::string>());
  e2e::InstallerProcess again(E2E_INSTALLER);
  const std::string second_window = e2e::WaitForWindow(kTitle, again.pid(), kWindowTimeoutMs);
  ASSERT_FALSE(second_window.empty()) << again.StandardError();
  EXPECT_TRUE(again.IsRunning());
  CloseAndExpectExitZero(again, second_window);
  kill(launcher, SIGKILL);
}

TEST_F(InstallerE2eTest, SecondStartPresentsTheRunningWindowAndExits) {
  e2e::InstallerProcess first(E2E_INSTALLER);
  const std::string window = e2e::WaitForWindow(kTitle, first.pid(), kWindowTimeoutMs);
  ASSERT_FALSE(window.empty()) << first.StandardError();
  // Take the window off the screen; the second start must bring it back.
  e2e::UnmapWindow(window);
  ASSERT_TRUE(e2e::WaitForNoWindow(kTitle, first.pid(), 5000));

  e2e::InstallerProcess second(E2E_INSTALLER);
  int status = -1;
  ASSERT_TRUE(second.WaitForExit(kWindowTimeoutMs, &status));
  EXPECT_EQ(status, 0) << second.StandardError();
  EXPECT_EQ(e2e::WaitForWindow(kTitle, first.pid(), 5000), window);
  EXPECT_EQ(e2e::VisibleWindows(kTitle, first.pid()).size(), 1u);
  EXPECT_TRUE(e2e::VisibleWindows(kTitle, second.pid()).empty());
  EXPECT_TRUE(first.IsRunning());
  CloseAndExpectExitZero(first, window);
}

TEST_F(InstallerE2eTest, InstallerOfAnotherBranchRunsSideBySide) {
  e2e::InstallerProcess main_branch(E2E_INSTALLER);
  const std::string main_window = e2e::WaitForWindow(kTitle, main_branch.pid(), kWindowTimeoutMs);
  ASSERT_FALSE(main_window.empty()) << main_branch.StandardError();
  e2e::InstallerProcess branch(E2E_INSTALLER_BRANCH);
  const std::string branch_window =
      e2e::WaitForWindow(std::string(kTitle) + "_7", branch.pid(), kWindowTimeoutMs);
  ASSERT_FALSE(branch_window.empty()) << branch.StandardError();
  EXPECT_TRUE(main_branch.IsRunning());
  EXPECT_TRUE(branch.IsRunning());
  CloseAndExpectExitZero(branch, branch_window);
  CloseAndExpectExitZero(main_branch, main_window);
}

TEST_F(InstallerE2eTest, CloseDuringTheDownloadEndsWithoutStartingTheGame) {
  ServePackageInfo(0, /*stall_after=*/100000);
  e2e::InstallerProcess installer(E2E_INSTALLER);
  const std::string window = e2e::WaitForWindow(kTitle, installer.pid(), kWindowTimeoutMs);
  ASSERT_FALSE(window.empty()) << installer.StandardError();
  e2e::ClickAt(window, kStartX, kStartY);
  ASSERT_TRUE(WaitForRequest("/files/game.zip"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  CloseAndExpectExitZero(installer, window);
  struct stat st;
  EXPECT_NE(stat((InstallFolder() + "/IHStarter.run").c_str(), &st), 0) << "package installed";
  EXPECT_TRUE(testsupport::ReadFile(InstallFolder() + "/launched.txt").empty());
}

// Size of the partial package in the install folder's "Tmpdown"; -1 when
// there is none.
int64_t PartialPackageSize() {
  struct stat st;
  const std::string path = InstallFolder() + "/Tmpdown/game_3501_2011502.tmp";
  return stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

TEST_F(InstallerE2eTest, KilledDuringTheDownloadContinuesOnTheNextStart) {
  constexpr int64_t kFirstBytes = 100000;
  ServePackageInfo(0, kFirstBytes);
  {
    e2e::InstallerProcess killed(E2E_INSTALLER);
    const std::string window = e2e::WaitForWindow(kTitle, killed.pid(), kWindowTimeoutMs);
    ASSERT_FALSE(window.empty()) << killed.StandardError();
    e2e::ClickAt(window, kStartX, kStartY);
    ASSERT_TRUE(e2e::WaitFor([] { return PartialPackageSize() == kFirstBytes; }, 30000))
        << PartialPackageSize();
    kill(killed.pid(), SIGKILL);
    int status = -1;
    ASSERT_TRUE(killed.WaitForExit(10000, &status));
  }
  package_.piece_delay_ms = 0;
  server_->Route("/files/game.zip", package_);
  server_->ClearLog();

  e2e::InstallerProcess again(E2E_INSTALLER);
  const std::string window = e2e::WaitForWindow(kTitle, again.pid(), kWindowTimeoutMs);
  ASSERT_FALSE(window.empty()) << again.StandardError();
  e2e::ClickAt(window, kStartX, kStartY);
  int status = -1;
  ASSERT_TRUE(again.WaitForExit(60000, &status)) << "the installer did not finish";
  EXPECT_EQ(status, 0) << again.StandardError();
  const auto requests = server_->RequestsFor("/files/game.zip");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("Range"), "bytes=" + std::to_string(kFirstBytes) + "-");
  EXPECT_EQ(requests[0].Header("If-Range"), "\"game-1\"");
  EXPECT_TRUE(testsupport::SameBytes(testsupport::ReadFile(InstallFolder() + "/data/harbor.dat"),
                                     testsupport::PatternBody(400000)));
  const std::string record_path = InstallFolder() + "/launched.txt";
  ASSERT_TRUE(e2e::WaitFor([&] { return !testsupport::ReadFile(record_path).empty(); }, 10000));
  kill(static_cast<pid_t>(std::stol(testsupport::ReadFile(record_path))), SIGKILL);
}

TEST_F(InstallerE2eTest, RefusedPackageInfoShowsTheFailureUntilClosed) {
  ServePackageInfo(1);
  e2e::InstallerProcess installer(E2E_INSTALLER);
  const std::string window = e2e::WaitForWindow(kTitle, installer.pid(), kWindowTimeoutMs);
  ASSERT_FALSE(window.empty()) << installer.StandardError();
  e2e::ClickAt(window, kStartX, kStartY);
  ASSERT_TRUE(WaitForRequest("/package/package-info"));

  // The failure stays on screen: no download, no launcher, no exit.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  e2e::SaveScreenshot(window, "failed");
  EXPECT_TRUE(installer.IsRunning());
  EXPECT_TRUE(server_->RequestsFor("/files/game.zip").empty());
  EXPECT_EQ(e2e::VisibleWindows(kTitle, installer.pid()).size(), 1u);
  CloseAndExpectExitZero(installer, window);
}

// Needs no display: without one, the box goes to standard error.
TEST(InstallerStartupTest, ConfigurationWithoutLauncherReportsCorruptionAndExitsZero) {
  e2e::InstallerProcess installer(E2E_INSTALLER_NO_LAUNCHER, /*display=*/false);
  int status = -1;
  ASSERT_TRUE(installer.WaitForExit(kWindowTimeoutMs, &status));
  EXPECT_EQ(status, 0);
  const std::string error = installer.StandardError();
  EXPECT_NE(error.find("Error"), std::string::npos) << error;
  EXPECT_NE(error.find("The process file is corrupted\xEF\xBC\x81"), std::string::npos) << error;
}

}  // namespace
