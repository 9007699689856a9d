/*
 * Pins down the exact texts for sizes, speeds and printf-style formatting, mainly at unit
 * thresholds and at the length limit.
 */
#include "util/text_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 1074790400 bytes are 1025 MB, above the threshold, and a further division by 1024 gives 1.00098,
// shown as "1.00GB".
TEST(FormatByteSize, UsesMegabytesUpToJustAboveOneGibibyte) {
  const struct {
    int64_t bytes;
    const wchar_t* text;
  } kCases[] = {
      {0, L"0.00MB"},
      {5, L"0.00MB"},
      {524288, L"0.50MB"},
      {1048576, L"1.00MB"},
      {1073741824, L"1024.00MB"},  // exactly 1 GiB stays in MB
      {1074790400, L"1.00GB"},     // 1025 MiB
      {5LL * 1073741824, L"5.00GB"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.text, FormatByteSize(c.bytes)) << c.bytes;
}

// A rate equal to a threshold stays in the smaller unit: 1024 is still "byte", while 1025 / 1024
// rounds to "1.0KB/S".
TEST(FormatSpeed, PicksUnitByStrictThresholds) {
  const struct {
    double rate;
    const char* text;
  } kCases[] = {
      {0, ""},
      {-5, ""},
      {1, "1.0byte/S"},
      {1024, "1024.0byte/S"},
      {1025, "1.0KB/S"},
      {1048576, "1024.0KB/S"},
      {1.5 * 1048576, "1.5M/S"},
      {1073741824, "1024.0M/S"},
      {1.5 * 1073741824, "1.5G/S"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.text, FormatSpeed(c.rate)) << c.rate;
}

TEST(FormatWideString, PercentSTakesWideStrings) {
  EXPECT_EQ(L"  1.00MB / 2.00MB", FormatWideString(L"  %s / %s", L"1.00MB", L"2.00MB"));
  EXPECT_EQ(L"Downloading    42%", FormatWideString(L"%s    %d%%", L"Downloading", 42));
  EXPECT_EQ(L"\u00e9t\u00e9 x", FormatWideString(L"%s %c", L"\u00e9t\u00e9", L'x'));
  // The length letter goes in after the width, so "%4s" becomes "%4ls" and still pads.
  EXPECT_EQ(L"[  ab]", FormatWideString(L"[%4s]", L"ab"));
  EXPECT_EQ(L"narrow", FormatWideString(L"%hs", "narrow"));
}

// The full output has 5002 characters. The cut drops the closing ">", which is why the last one is
// "w".
TEST(FormatWideString, CutsLongOutputAt4095Characters) {
  const std::wstring long_text(5000, L'w');
  const std::wstring result = FormatWideString(L"<%s>", long_text.c_str());
  ASSERT_EQ(4095u, result.size());
  EXPECT_EQ(L'<', result[0]);
  EXPECT_EQ(L'w', result.back());
}

TEST(FormatString, FormatsNarrowAndCutsAt4095) {
  // Each value is padded to eight digits; 42 is 2A in hex.
  EXPECT_EQ("00ABCDEF0000002A", FormatString("%08X%08X", 0xABCDEFu, 42u));
  const std::string result = FormatString("%s!", std::string(5000, 'n').c_str());
  EXPECT_EQ(std::string(4095, 'n'), result);
}

}  // namespace
