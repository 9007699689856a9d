/*
 * Checks UTF-8 decoding against a table of good and damaged texts, then encoding with a few wide
 * ones.
 */
#include "util/text_convert.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

TEST(Utf8Conversion, DecodesAndEncodesWithReplacementForBadInput) {
  // The overlong pair C0 AF counts as two bad sequences, the encoded surrogate ED A0 80 as one.
  // One literal is split before "b" because "b" is a hex digit and would be read as part of the
  // escape.
  const struct {
    std::string utf8;
    std::wstring wide;
  } kDecode[] = {
      {"", L""},
      {"plain", L"plain"},
      {"caf\xC3\xA9 \xE6\xB8\xB8\xE6\x88\x8F \xF0\x9F\x8E\xAE",
       L"caf\u00e9 \u6e38\u620f \U0001F3AE"},
      {"a\xFF"
       "b",
       L"a\uFFFD"
       L"b"},                             // invalid byte
      {"a\xC3", L"a\uFFFD"},              // sequence cut at the end
      {"\xC0\xAF", L"\uFFFD\uFFFD"},      // overlong form
      {"\xED\xA0\x80z", L"\uFFFDz"},      // encoded surrogate
      {"\xE6\xB8x", L"\uFFFDx"},          // truncated before ASCII
      {std::string("ab\0cd", 5), L"ab"},  // input after NUL dropped
  };
  for (const auto& c : kDecode) EXPECT_EQ(c.wide, Utf8ToWide(c.utf8)) << c.utf8;

  EXPECT_EQ("caf\xC3\xA9 \xF0\x9F\x8E\xAE", WideToUtf8(L"caf\u00e9 \U0001F3AE"));
  EXPECT_EQ("", WideToUtf8(L""));
  EXPECT_EQ("\xEF\xBF\xBD", WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))));
  // The explicit length keeps the NUL inside the string.
  EXPECT_EQ("ab", WideToUtf8(std::wstring(L"ab\0cd", 5)));
}
}  // namespace
