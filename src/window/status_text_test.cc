#include "window/status_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/process_locale.h"
#include "tests/support/temp_home.h"

namespace {

TextOfKey TableLookup(std::map<std::wstring, std::wstring> table) {
  return [table](const std::wstring& key) {
    auto it = table.find(key);
    return it == table.end() ? key : it->second;
  };
}

TEST(StatusTextTest, StageTextsComeFromTheLanguageTable) {
  const TextOfKey english = TableLookup({{L"Failed...", L"Install failed."}});
  const TextOfKey german = TableLookup({{L"Initializing...", L"Initialisierung..."},
                                        {L"Downloading...", L"Herunterladen..."},
                                        {L"Failed...", L"Installation fehlgeschlagen."}});
  EXPECT_EQ(StageStatusText(0, L"", english), L"Initializing...");
  EXPECT_EQ(StageStatusText(3, L"", english), L"Installation completed.");
  EXPECT_EQ(StageStatusText(4, L"102", english), L"Install failed.102");
  // The code only matters for a failure.
  EXPECT_EQ(StageStatusText(2, L"102", english), L"Installing...");
  EXPECT_EQ(StageStatusText(7, L"", english), L"INITIALIZING\u2026");
  EXPECT_EQ(StageStatusText(-1, L"", english), L"INITIALIZING\u2026");

  EXPECT_EQ(StageStatusText(0, L"", german), L"Initialisierung...");
  EXPECT_EQ(StageStatusText(1, L"", german), L"Herunterladen...");
  EXPECT_EQ(StageStatusText(4, L"101", german), L"Installation fehlgeschlagen.101");
  EXPECT_EQ(StageStatusText(7, L"", german), L"INITIALIZING\u2026");
}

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

TEST(StatusTextTest, BarWidthIsTheTruncatedShareOfTheTrack) {
  const int cases[][2] = {{0, 0},     {1, 9},     {42, 386}, {82, 754},
                          {100, 920}, {101, 920}, {-5, 0},   {2147483647, 920}};
  for (const auto& c : cases) EXPECT_EQ(ProgressBarWidth(c[0]), c[1]) << c[0];
}

}  // namespace
