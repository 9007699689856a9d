// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <iostream>

#include "platform/program_start.h"
#include "platform/utf8.h"
#include "tests/support/native_separators.h"
#include "tests/support/temp_home.h"

namespace platform {
namespace {

std::wstring Wide(const std::string& text) { return DecodeUtf8(text); }

// The test helper is built beside the test program.
std::wstring ProbePath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\') + 1) + L"platform_start_probe.exe";
}

TEST(ProgramStartWinTest, ArgumentsArriveUnchangedInTheGivenFolder) {
  const std::string folder = testsupport::MakeTempDir("start here");
  const std::string out = testsupport::MakeTempDir("out") + "\\record.txt";
  const std::vector<std::wstring> arguments = {
      Wide(out), L"/flag=qx_dl_installer",        L"two words", L"quote\"inside",
      L"ends\\", L"C:\\Program Files (x86)\\x\\", L"tab\there", L"\u00e9\u4e2d"};
  uint32_t exit_code = 0;
  ASSERT_TRUE(StartProgramAndWait({ProbePath(), arguments, Wide(folder)}, &exit_code));
  EXPECT_EQ(exit_code, 7u);
  std::string expected = EncodeUtf8(testsupport::NativeSeparators(Wide(folder))) + "\n";
  for (std::size_t i = 1; i < arguments.size(); ++i) expected += EncodeUtf8(arguments[i]) + "\n";
  EXPECT_EQ(testsupport::ReadFile(out), expected);
}

TEST(ProgramStartWinTest, TheProgramHoldsNoHandleOfOurs) {
  // A file we hold open, inheritable, without sharing: were the handle
  // passed on, the file would stay locked while the program runs.
  const std::wstring file = Wide(testsupport::MakeTempDir("held") + "\\locked.bin");
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  HANDLE held = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inheritable,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(StartProgramDetached({ProbePath(), {L"--hold", L"3000"}, L""}));
  CloseHandle(held);
  HANDLE again = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(again, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  if (again != INVALID_HANDLE_VALUE) CloseHandle(again);
}

TEST(ProgramStartWinTest, RefusesWhatCannotStartAsGiven) {
  const std::string folder = testsupport::MakeTempDir("game");
  ASSERT_TRUE(testsupport::WriteFile(folder + "\\start.bat", "@echo off\r\n"));
  ASSERT_TRUE(testsupport::WriteFile(folder + "\\START.CMD", "@echo off\r\n"));
  uint32_t exit_code = 0;
  for (const ProgramStart& start : std::vector<ProgramStart>{
           {Wide(folder + "\\start.bat"), {}, L""},
           {Wide(folder + "\\START.CMD"), {}, L""},
           {Wide(folder + "\\missing.exe"), {}, L""},
           {ProbePath(), {L"--hold", L"0"}, Wide(folder + "\\no such folder")},
           {L"", {}, L""}}) {
    EXPECT_FALSE(StartProgramAndWait(start, &exit_code)) << EncodeUtf8(start.program);
    EXPECT_FALSE(StartProgramDetached(start)) << EncodeUtf8(start.program);
    EXPECT_EQ(StartProgramAsDesktopUser(start), DesktopStart::kFailed) << EncodeUtf8(start.program);
  }
}

// The start as the desktop's user, through the desktop's shell or, when none
// answers, directly: the same arguments in the same folder either way.
TEST(ProgramStartWinTest, AsTheDesktopUserTheArgumentsArriveUnchangedInTheGivenFolder) {
  const std::string folder = testsupport::MakeTempDir("start here");
  const std::string out = testsupport::MakeTempDir("out") + "\\record.txt";
  const std::vector<std::wstring> arguments = {Wide(out),    L"/flag=qx_dl_installer",
                                               L"two words", L"quote\"inside",
                                               L"ends\\",    L"\u00e9\u4e2d"};
  const DesktopStart how = StartProgramAsDesktopUser({ProbePath(), arguments, Wide(folder)});
  ASSERT_NE(how, DesktopStart::kFailed);
  std::cout << "started "
            << (how == DesktopStart::kDesktopShell ? "through the desktop shell"
                                                   : "directly (no desktop shell)")
            << std::endl;
  std::string expected = EncodeUtf8(testsupport::NativeSeparators(Wide(folder))) + "\n";
  for (std::size_t i = 1; i < arguments.size(); ++i) expected += EncodeUtf8(arguments[i]) + "\n";
  // The probe writes its record and ends; nothing tells us when, so the
  // record is read once it is complete (bounded: the probe ends at once).
  std::string record;
  for (int i = 0; i < 200 && record != expected; ++i) {
    Sleep(50);
    record = testsupport::ReadFile(out);
  }
  EXPECT_EQ(record, expected);
}

}  // namespace
}  // namespace platform
