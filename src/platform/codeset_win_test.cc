// The ANSI code page conversions. The test prefix runs with an English
// (United States) locale, whose ANSI code page is 1252.
// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include "platform/codeset.h"

namespace {

TEST(AnsiCodePageTest, ConvertsBothWaysAndMarksWhatTheCodePageLacks) {
  ASSERT_EQ(GetACP(), 1252u);
  EXPECT_EQ(platform::EncodeLocaleText(L"caf\u00E9"), "caf\xE9");
  EXPECT_EQ(platform::DecodeLocaleText("caf\xE9"), L"caf\u00E9");
  EXPECT_EQ(platform::DecodeLocaleText("\x80"), L"\u20AC");
  // Characters the code page does not have become its default character.
  EXPECT_EQ(platform::EncodeLocaleText(L"a\u4E2Db"), "a?b");
  EXPECT_EQ(platform::EncodeLocaleText(L""), "");
  EXPECT_EQ(platform::DecodeLocaleText(""), L"");
}

}  // namespace
