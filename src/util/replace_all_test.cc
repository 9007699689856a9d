/*
 * Runs ReplaceAll over a table of texts, each on a fresh copy because the call edits its argument.
 */
#include "util/replace_all.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanningInsertedText) {
  // Turning "aaa" into six letters shows that inserted text is skipped; removing "xy" from "xyxy"
  // shows that adjacent matches are both found when nothing is inserted.
  const struct {
    std::wstring text, pattern, replacement, result;
  } kCases[] = {
      {L"a/b//c", L"/", L"\\", L"a\\b\\\\c"},
      {L"a\\\\\\b", L"\\\\", L"\\", L"a\\\\b"},  // a run of three leaves two
      {L"aaa", L"a", L"aa", L"aaaaaa"},          // replacement holds the pattern
      {L"abc", L"x", L"y", L"abc"},
      {L"abc", L"", L"y", L"abc"},  // empty pattern: unchanged
      {L"", L"a", L"b", L""},
      {L"xyxy", L"xy", L"", L""},
  };
  for (const auto& c : kCases) {
    std::wstring text = c.text;
    ReplaceAll(text, c.pattern, c.replacement);
    EXPECT_EQ(c.result, text) << c.text << " / " << c.pattern;
  }
}

}  // namespace
