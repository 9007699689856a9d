/*
 * Starts real child processes from a small shell script and checks what they saw. The script
 * writes its working folder and arguments to a record file, which the tests read back; its fixed
 * exit code shows whether the result reached the caller.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_home.h"
#include "util/path_utils.h"
#include "util/run_program.h"
#include "util/text_convert.h"

namespace {

std::wstring W(const std::string& s) { return Utf8ToWide(s); }

// A script that records its folder and arguments in ./record and exits 7.
std::string MakeScript(const std::string& dir) {
  // The space in the name checks that the program path is not split the way parameters are.
  const std::string script = dir + "/child script.sh";
  // Brackets around each argument make its boundaries visible. The record path is relative, so the
  // file lands in whichever folder the child was started in.
  EXPECT_TRUE(testsupport::WriteFile(
      script,
      "#!/bin/sh\npwd > record\nfor a in \"$@\"; do echo \"[$a]\" >> record; done\nexit 7\n"));
  EXPECT_EQ(0, chmod(script.c_str(), 0755));
  return script;
}

TEST(RunProgram, RunsInTheWorkingFolderAndReportsTheExitCode) {
  const std::string dir = testsupport::MakeTempDir("run");
  const std::string work = testsupport::MakeTempDir("work dir");
  const std::string script = MakeScript(dir);
  char before[4096];
  ASSERT_NE(nullptr, getcwd(before, sizeof(before)));

  uint32_t exit_code = 0;
  // Leading, doubled and trailing spaces must not create empty arguments: exactly three remain.
  // The semicolon, $IFS and backquotes would change the record if a shell expanded them.
  EXPECT_TRUE(RunProgram(W(script), L" /flag=game  ;touch$IFS/tmp/x `id` ", W(work).c_str(), true,
                         false, nullptr, &exit_code));
  EXPECT_EQ(7u, exit_code);
  // Parameters are separate arguments, never seen by a shell.
  EXPECT_EQ(work + "\n[/flag=game]\n[;touch$IFS/tmp/x]\n[`id`]\n",
            testsupport::ReadFile(work + "/record"));
  char after[4096];
  ASSERT_NE(nullptr, getcwd(after, sizeof(after)));
  EXPECT_STREQ(before, after);  // our own folder never changes
}

TEST(RunProgram, StartsWithoutWaiting) {
  const std::string dir = testsupport::MakeTempDir("detached");
  const std::string script = MakeScript(dir);
  EXPECT_TRUE(RunProgram(W(script), L"x", W(dir).c_str(), false, false, nullptr, nullptr));
  // The child runs on its own; give it time to write its record.
  for (int i = 0;
       i < 500 && testsupport::ReadFile(dir + "/record").find("[x]") == std::string::npos; ++i) {
    // Up to 500 waits of 10 ms give the child about 5 seconds. The loop looks for "[x]" because
    // the folder line is written first, so the file can exist before it is complete.
    usleep(10000);
  }
  EXPECT_EQ(dir + "\n[x]\n", testsupport::ReadFile(dir + "/record"));
}

TEST(RunProgram, FailsForWhatCannotStart) {
  const std::string dir = testsupport::MakeTempDir("fail");
  const std::string script = MakeScript(dir);
  ASSERT_TRUE(testsupport::WriteFile(dir + "/not_executable", "#!/bin/sh\n"));
  // An unusual starting value shows that a failed start leaves exit_code unwritten.
  uint32_t exit_code = 99;
  EXPECT_FALSE(
      RunProgram(W(dir + "/missing.run"), nullptr, nullptr, true, true, nullptr, &exit_code));
  EXPECT_EQ(99u, exit_code);
  // A missing program must be reported without waiting too, not only when the caller blocks.
  EXPECT_FALSE(
      RunProgram(W(dir + "/missing.run"), nullptr, nullptr, false, false, nullptr, nullptr));
  EXPECT_FALSE(
      RunProgram(W(dir + "/not_executable"), nullptr, nullptr, true, true, nullptr, nullptr));
  // This script can run, so the missing working folder is the only cause of failure.
  EXPECT_FALSE(RunProgram(W(script), nullptr, W(dir + "/no such folder").c_str(), true, true,
                          nullptr, nullptr));
}

}  // namespace
