// The built launcher, started as the installer starts it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "run_record.h"
#include "tests/support/temp_home.h"

// POSIX leaves it to the program to declare environ. Passing it to posix_spawn hands the child
// this process's variables, so the two unsetenv calls below reach the launcher.
extern char** environ;

namespace demo {
namespace {

TEST(LauncherTest, RecordsArgumentsAndWorkingFolderBesideItself) {
  const std::string game = testsupport::MakeTempDir("game");
  const std::string elsewhere = testsupport::MakeTempDir("work dir");
  const std::string launcher = game + "/launcher";
  // The record is written beside the running binary, so a copy in a fresh folder starts without
  // one and the test can count blocks.
  ASSERT_TRUE(testsupport::WriteFile(launcher, testsupport::ReadFile(DEMO_LAUNCHER_PATH)));
  ASSERT_EQ(chmod(launcher.c_str(), 0755), 0);

  // No display: the launcher records and ends instead of opening a window.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // This changes folder in the child only; the test process stays where it is.
  posix_spawn_file_actions_addchdir_np(&actions, elsewhere.c_str());
  for (int run = 0; run < 2; ++run) {
    // The first text becomes argv[0], which the record leaves out. The last holds a real line
    // break and one backslash, expected back as a\nb\\c on a single line.
    std::vector<std::string> texts = {launcher, "/flag=qx_dl_installer", "two words", "a\nb\\c"};
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(&text[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, launcher.c_str(), &actions, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  posix_spawn_file_actions_destroy(&actions);

  const std::string record = testsupport::ReadFile(game + "/" + kRunRecordFile);
  const std::string expected_lines = "cwd " + elsewhere +
                                     "\narg /flag=qx_dl_installer\narg two words\n"
                                     "arg a\\nb\\\\c\nend\n";
  const size_t first = record.find(expected_lines);
  ASSERT_NE(first, std::string::npos) << record;
  // Searching from first + 1 can only match a second, separate block, which shows that the second
  // start appended.
  EXPECT_NE(record.find(expected_lines, first + 1), std::string::npos) << "one block per start";
  EXPECT_EQ(record.compare(0, 4, "run "), 0);
}

}  // namespace
}  // namespace demo
