/*
 * Checks the stage texts and the bar width against fixed expectations. TableLookup plays the
 * language table from a small map and returns the key itself when the map lacks it.
 */
#include "window/status_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TextOfKey TableLookup(std::map<std::wstring, std::wstring> table) {
  return [table](const std::wstring& key) {
    auto it = table.find(key);
    return it == table.end() ? key : it->second;
  };
}

TEST(StatusTextTest, StageTextsComeFromTheLanguageTable) {
  // Only the failure key is translated here, so the other English expectations exercise the
  // fallback to the key.
  const TextOfKey english = TableLookup({{L"Failed...", L"Install failed."}});
  const TextOfKey german = TableLookup({{L"Initializing...", L"Initialisierung..."},
                                        {L"Downloading...", L"Herunterladen..."},
                                        {L"Failed...", L"Installation fehlgeschlagen."}});
  EXPECT_EQ(StageStatusText(0, L"", english), L"Initializing...");
  EXPECT_EQ(StageStatusText(3, L"", english), L"Installation completed.");
  EXPECT_EQ(StageStatusText(4, L"102", english), L"Install failed.102");
  // The code only matters for a failure.
  EXPECT_EQ(StageStatusText(2, L"102", english), L"Installing...");
  EXPECT_EQ(StageStatusText(5, L"2", english), L"Reconnecting...");
  EXPECT_EQ(StageStatusText(7, L"", english), L"INITIALIZING\u2026");
  EXPECT_EQ(StageStatusText(-1, L"", english), L"INITIALIZING\u2026");

  EXPECT_EQ(StageStatusText(0, L"", german), L"Initialisierung...");
  EXPECT_EQ(StageStatusText(1, L"", german), L"Herunterladen...");
  EXPECT_EQ(StageStatusText(4, L"101", german), L"Installation fehlgeschlagen.101");
  // The map compares keys exactly, so the "Initializing..." entry does not match this key in
  // capitals.
  EXPECT_EQ(StageStatusText(7, L"", german), L"INITIALIZING\u2026");
}

TEST(StatusTextTest, BarWidthIsTheTruncatedShareOfTheTrack) {
  // Pairs of percent and expected pixels: 82 gives 754.4 and so 754, while values beyond either
  // end stop at 0 or 920.
  const int cases[][2] = {{0, 0},     {1, 9},     {42, 386}, {82, 754},
                          {100, 920}, {101, 920}, {-5, 0},   {2147483647, 920}};
  for (const auto& c : cases) EXPECT_EQ(ProgressBarWidth(c[0]), c[1]) << c[0];
}

}  // namespace
