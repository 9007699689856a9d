#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "install/find_process_ids.h"
#include "install/install_fixture_test.h"
#include "tests/support/temp_home.h"
#include "util/text_convert.h"

namespace installtest {
namespace {

// A copy of the compiled stand-in launcher, running from `folder`.
class RunningLauncher {
 public:
  RunningLauncher(const std::string& folder, const std::string& name) {
    mkdir(folder.c_str(), 0755);
    path_ = folder + "/" + name;
    {
      std::ifstream in(SLEEPING_LAUNCHER, std::ios::binary);
      std::ofstream out(path_, std::ios::binary);
      out << in.rdbuf();
    }
    chmod(path_.c_str(), 0755);
    char* argv[] = {const_cast<char*>(path_.c_str()), nullptr};
    char* envp[] = {nullptr};
    if (posix_spawn(&pid_, path_.c_str(), nullptr, nullptr, argv, envp) != 0) pid_ = -1;
    // Wait until the process runs the copied program (not the spawner).
    for (int i = 0; i < 200 && pid_ > 0; ++i) {
      char target[4096] = {};
      std::string link = "/proc/" + std::to_string(pid_) + "/exe";
      if (readlink(link.c_str(), target, sizeof(target) - 1) > 0 && path_ == target) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~RunningLauncher() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

 private:
  std::string path_;
  pid_t pid_ = -1;
};

TEST(RunningGameTest, LauncherRunningFromTheInstallFolderStopsTheRun) {
  PackageService service;
  service.ServeInfo("");
  service.ServePackage(GamePackage());
  InstallConfig config = MakeConfig(service);
  std::string dir = Narrow(config.install_dir);
  dir.pop_back();
  RunningLauncher first(dir, "IHStarter.run");
  RunningLauncher second(dir, "IHStarter.run");
  ASSERT_TRUE(first.running() && second.running());

  RecordingDelegate delegate;
  testing::internal::CaptureStderr();
  RunInstallation(config, &delegate);
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(delegate.Stages(), "4:101");
  const std::string message =
      "Warning: [ Iron Harbor ] already exists\xEF\xBC\x8CPlease exit the game first\xEF\xBC\x81\n";
  EXPECT_EQ(printed, message);  // one box for two instances
  EXPECT_TRUE(service.server.RequestsFor("/package.zip").empty());
}

TEST(RunningGameTest, StopAnswersAnOpenWarningBoxAndEndsWith101) {
  // With a display the box waits for the window thread, which here is the
  // test's main thread; it never runs its loop, so only Stop can answer.
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  PackageService service;
  service.ServeInfo("");
  service.ServePackage(GamePackage());
  InstallConfig config = MakeConfig(service);
  std::string dir = Narrow(config.install_dir);
  RunningLauncher launcher(dir.substr(0, dir.size() - 1), "IHStarter.run");
  ASSERT_TRUE(launcher.running());

  RecordingDelegate delegate;
  auto control = std::make_shared<DownLoadControl>(&delegate, config);
  control->Start();
  // Give the run time to reach the box; a stop before it answers it as well.
  EXPECT_FALSE(delegate.WaitForEnd(std::chrono::milliseconds(500)));
  control->Stop();
  EXPECT_EQ(delegate.Stages(), "4:101");
}

TEST(RunningGameTest, LauncherRunningElsewhereOrUnderAnotherCaseDoesNotCount) {
  PackageService service;
  service.ServeInfo("");
  service.ServePackage(GamePackage());
  InstallConfig config = MakeConfig(service);
  RunningLauncher elsewhere(testsupport::MakeTempDir("other"), "IHStarter.run");
  ASSERT_TRUE(elsewhere.running());
  std::string dir = Narrow(config.install_dir);
  mkdir(dir.c_str(), 0755);
  RunningLauncher other_case(dir.substr(0, dir.size() - 1), "ihstarter.run");
  ASSERT_TRUE(other_case.running());

  EXPECT_TRUE(FindProcessIds(L"IHStarter.run", config.install_dir + L"IHStarter.run").empty());
  // Other tests may run launchers of the same name at the same time: look
  // only at ours.
  auto anywhere = FindProcessIds(L"IHStarter.run", L"");
  auto found = [&anywhere](pid_t pid) {
    return std::find(anywhere.begin(), anywhere.end(), static_cast<uint32_t>(pid)) !=
           anywhere.end();
  };
  EXPECT_TRUE(found(elsewhere.pid()));
  EXPECT_FALSE(found(other_case.pid()));
  RecordingDelegate delegate;
  RunInstallation(config, &delegate);
  EXPECT_EQ(delegate.Stages(), "0,1,2,3");
}

TEST(RunningGameTest, LauncherWhoseFileWasReplacedWhileItRunsStillCounts) {
  // An update that replaces the launcher's file leaves the running game
  // with an executable the system reports as "<path> (deleted)".
  const std::string dir = testsupport::MakeTempDir("replaced");
  RunningLauncher launcher(dir, "IHStarter.run");
  ASSERT_TRUE(launcher.running());
  const std::string path = dir + "/IHStarter.run";
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_TRUE(testsupport::WriteFile(path, "the new launcher"));
  auto ids = FindProcessIds(L"IHStarter.run", Utf8ToWide(path));
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0], static_cast<uint32_t>(launcher.pid()));
}

TEST(RunningGameTest, InstallFolderReachedThroughALinkStillMatches) {
  std::string real = testsupport::MakeTempDir("real");
  std::string link = testsupport::TempHome() + "/linked";
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  RunningLauncher launcher(real, "IHStarter.run");
  ASSERT_TRUE(launcher.running());
  auto ids = FindProcessIds(L"IHStarter.run", Utf8ToWide(link + "/IHStarter.run"));
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0], static_cast<uint32_t>(launcher.pid()));
}

}  // namespace
}  // namespace installtest
