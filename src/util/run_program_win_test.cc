// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/temp_home.h"
#include "util/run_program.h"
#include "util/text_convert.h"

namespace {

std::wstring W(const std::string& s) { return Utf8ToWide(s); }

// The recording program copied into `dir` under a name with a space.
std::string CopyRecorder(const std::string& dir) {
  const std::string program = dir + "/child program.exe";
  std::filesystem::copy_file(std::filesystem::u8path(RECORD_ARGUMENTS),
                             std::filesystem::u8path(program));
  return program;
}

// The record with the working folder (its first line) written with "/".
std::string Slashed(std::string text) {
  for (std::size_t i = 0; i < text.size() && text[i] != '\n'; ++i) {
    if (text[i] == '\\') text[i] = '/';
  }
  return text;
}

std::string CurrentFolder() {
  wchar_t folder[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, folder);
  return WideToUtf8(folder);
}

TEST(RunProgram, RunsInTheWorkingFolderAndReportsTheExitCode) {
  const std::string dir = testsupport::MakeTempDir("run");
  const std::string work = testsupport::MakeTempDir("work dir");
  const std::string program = CopyRecorder(dir);
  const std::string before = CurrentFolder();

  uint32_t exit_code = 0;
  EXPECT_TRUE(RunProgram(W(program), L" /flag=game  ;del$IFS\\x `id` ", W(work).c_str(), true,
                         false, nullptr, &exit_code));
  EXPECT_EQ(7u, exit_code);
  // Parameters are separate arguments, never seen by a command interpreter.
  EXPECT_EQ(work + "\n[/flag=game]\n[;del$IFS\\x]\n[`id`]\n",
            Slashed(testsupport::ReadFile(work + "/record")));
  EXPECT_EQ(before, CurrentFolder());  // our own folder never changes
}

TEST(RunProgram, StartsWithoutWaiting) {
  const std::string dir = testsupport::MakeTempDir("detached");
  const std::string program = CopyRecorder(dir);
  EXPECT_TRUE(RunProgram(W(program), L"x", W(dir).c_str(), false, false, nullptr, nullptr));
  // The child runs on its own; give it time to write its record.
  for (int i = 0;
       i < 500 && testsupport::ReadFile(dir + "/record").find("[x]") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(dir + "\n[x]\n", Slashed(testsupport::ReadFile(dir + "/record")));
}

TEST(RunProgram, FailsForWhatCannotStart) {
  const std::string dir = testsupport::MakeTempDir("fail");
  const std::string program = CopyRecorder(dir);
  uint32_t exit_code = 99;
  EXPECT_FALSE(
      RunProgram(W(dir + "/missing.exe"), nullptr, nullptr, true, true, nullptr, &exit_code));
  EXPECT_EQ(99u, exit_code);
  EXPECT_FALSE(
      RunProgram(W(dir + "/missing.exe"), nullptr, nullptr, false, false, nullptr, nullptr));
  EXPECT_FALSE(RunProgram(W(program), nullptr, W(dir + "/no such folder").c_str(), true, true,
                          nullptr, nullptr));
  // A batch file would read the parameters as commands: never started.
  ASSERT_TRUE(testsupport::WriteFile(dir + "/launcher.cmd", "@echo started> record\r\n"));
  EXPECT_FALSE(RunProgram(W(dir + "/launcher.cmd"), L"& echo injected", W(dir).c_str(), true, false,
                          nullptr, nullptr));
  EXPECT_EQ(testsupport::ReadFile(dir + "/record"), "");
}

}  // namespace
