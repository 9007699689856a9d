#include "window/install_folder_rules.h"

#include <gtest/gtest.h>

#include "tests/support/native_separators.h"
#include "tests/support/temp_home.h"
#include "util/text_convert.h"

namespace {

using testsupport::NativeSeparators;

const std::wstring kProduct = L"Iron Harbor";

// A path written from the root with "/" as the system's absolute local form
// ("C:\d\Games" on Windows for "/d/Games"); a relative one with native
// separators only.
std::wstring Native(const wchar_t* path) {
  const std::wstring native = NativeSeparators(path);
  const bool windows = platform::kPathSeparator == L'\\';
  return windows && !native.empty() && native[0] == L'\\' ? L"C:" + native : native;
}

TEST(InstallFolderRulesTest, ChosenFolderIsCompletedToTheProductAppFolder) {
  const struct {
    const wchar_t* chosen;
    const wchar_t* expected;
  } cases[] = {
      {L"/d/Games", L"/d/Games/Iron Harbor/app/"},
      {L"/d/Games/", L"/d/Games/Iron Harbor/app/"},
      {L"/d/Games/Iron Harbor", L"/d/Games/Iron Harbor/app/"},
      {L"/d/Games/Iron Harbor/app", L"/d/Games/Iron Harbor/app/"},
      {L"/d/Games/Iron Harbor/app/", L"/d/Games/Iron Harbor/app/"},
      // The product folder is matched case-sensitively.
      {L"/d/Games/iron harbor", L"/d/Games/iron harbor/Iron Harbor/app/"},
      {L"/", L"/Iron Harbor/app/"},
      // Made absolute first: ".." resolved, repeated separators dropped.
      {L"/d/Games/Old/../", L"/d/Games/Iron Harbor/app/"},
      {L"/d//Games/./Iron Harbor", L"/d/Games/Iron Harbor/app/"},
      // Not an absolute path: nothing chosen.
      {L"d/Games", L""},
      {L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompleteInstallDir(Native(c.chosen), kProduct), Native(c.expected))
        << WideToUtf8(c.chosen);
  }
}

TEST(InstallFolderRulesTest, StoredLocationIsUsedOnlyWhenItEndsInTheProductAppFolder) {
  const std::wstring programs = Native(L"/home/u/.local/share/");
  const struct {
    const wchar_t* stored;
    const wchar_t* expected;
  } cases[] = {
      {L"/d/Games/Iron Harbor/app/", L"/d/Games/Iron Harbor/app/"},
      {L"/d/Other/", L"/home/u/.local/share/Iron Harbor/app/"},
      {L"", L"/home/u/.local/share/Iron Harbor/app/"},
      {L"/d/Games/iron harbor/app/", L"/home/u/.local/share/Iron Harbor/app/"},
      {L"/d/Games/Iron Harbor/app", L"/home/u/.local/share/Iron Harbor/app/"},
      // Exactly the suffix is not "longer than the suffix".
      {L"Iron Harbor/app/", L"/home/u/.local/share/Iron Harbor/app/"},
      // A relative value would install beside the installer: ignored.
      {L"Games/Iron Harbor/app/", L"/home/u/.local/share/Iron Harbor/app/"},
      // ".." is resolved before the value is shown or checked.
      {L"/d/Games/x/../Iron Harbor/app/", L"/d/Games/Iron Harbor/app/"},
      {L"/d/Games/Iron Harbor/app/../../Other/", L"/home/u/.local/share/Iron Harbor/app/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseDefaultInstallDir(Native(c.stored), kProduct, programs), Native(c.expected))
        << WideToUtf8(c.stored);
  }
}

TEST(InstallFolderRulesTest, FiveHundredMebibytesOrLessIsRefused) {
  EXPECT_FALSE(HasEnoughFreeSpace(0));
  EXPECT_FALSE(HasEnoughFreeSpace(524288000));
  EXPECT_TRUE(HasEnoughFreeSpace(524288001));
}

TEST(InstallFolderRulesTest, UsableFreeSpaceOfALocalFolderAndOfAMissingOne) {
  const std::string folder = testsupport::MakeTempDir("free");
  EXPECT_GT(UsableFreeSpace(Utf8ToWide(folder)), 0u);
  EXPECT_EQ(UsableFreeSpace(Utf8ToWide(folder + "/missing")), 0u);
}

}  // namespace
