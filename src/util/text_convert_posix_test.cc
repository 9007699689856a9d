/*
 * Switches LC_CTYPE between an ASCII and a UTF-8 codeset and checks that the same conversions give
 * different results.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "util/text_convert.h"

namespace {

TEST(AnsiConversion, FollowsTheLocaleCodeset) {
  // The test process starts in the "C" locale: ASCII only.
  ASSERT_NE(nullptr, std::setlocale(LC_CTYPE, "C"));
  EXPECT_EQ("caf?", WideToAnsi(L"caf\u00e9"));
  EXPECT_EQ(L"caf\uFFFD", AnsiToWide("caf\xE9"));
  EXPECT_EQ(L"", AnsiToWide(""));
  EXPECT_EQ("", WideToAnsi(L""));

  ASSERT_NE(nullptr, std::setlocale(LC_CTYPE, "C.UTF-8"));
  EXPECT_EQ("caf\xC3\xA9", WideToAnsi(L"caf\u00e9"));
  EXPECT_EQ(L"caf\u00e9", AnsiToWide("caf\xC3\xA9"));
  EXPECT_EQ(L"x\uFFFDy", AnsiToWide("x\xFFy"));
  // The locale belongs to the whole process, so it is put back for tests that run later.
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
