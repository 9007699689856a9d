#include "window/install_folder_rules.h"

#include <gtest/gtest.h>

#include "tests/support/native_separators.h"
#include "tests/support/temp_home.h"
#include "util/text_convert.h"

namespace {

using testsupport::NativeSeparators;

const std::wstring kProduct = L"Iron Harbor";

std::wstring Native(const wchar_t* path) { return NativeSeparators(path); }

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
