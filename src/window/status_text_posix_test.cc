// The progress lines under a user locale with a decimal comma, built with
// localedef into the temporary HOME.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/process_locale.h"
#include "tests/support/temp_home.h"
#include "window/status_text.h"

namespace {

// Compiles a German locale (decimal comma) into the temporary HOME and makes
// it the user's locale; false when the machine cannot build it.
bool UseGermanLocale() {
  const std::string folder = testsupport::MakeTempDir("locales");
  const std::string command =
      "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  setenv("LOCPATH", folder.c_str(), 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  return true;
}

TEST(StatusTextTest, ProgressLinesKeepTheDotWhateverTheLocale) {
  if (!UseGermanLocale()) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 here";
  platform::SetupProcessLocale();
  ASSERT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), "de_DE.UTF-8");
  EXPECT_EQ(DownloadStatusLine(L"Downloading...", 13107200, 1288490189),
            L"Downloading...  12.50MB / 1.20GB");
  EXPECT_EQ(PercentLine(SpeedText(3.4 * 1048576), 42), L"3.4M/S    42%");
  EXPECT_EQ(IdlePercentLine(100), std::wstring(19, L' ') + L"100%");
  EXPECT_EQ(PercentLine(SpeedText(0), 2), L"    2%");
}

}  // namespace
