// The locale's codeset: values that are no Unicode characters, in either
// direction (found by fuzzing the conversions).
#include <gtest/gtest.h>

#include <clocale>

#include "platform/codeset.h"

namespace {

TEST(LocaleCodesetTest, ValuesBeyondUnicodeBecomeQuestionMarksInUtf8) {
  ASSERT_NE(nullptr, std::setlocale(LC_CTYPE, "C.UTF-8"));
  // Values above U+10FFFF, a negative one and a surrogate: each must become a single "?" with its
  // neighbours kept.
  for (long value : {0x110000L, 0x1F3AE04L, 0x7FFFFFFFL, -1L, 0xD800L}) {
    const std::wstring text = {L'a', static_cast<wchar_t>(value), L'b'};
    EXPECT_EQ("a?b", platform::EncodeLocaleText(text)) << std::hex << value;
  }
  EXPECT_EQ("\xF4\x8F\xBF\xBF", platform::EncodeLocaleText(std::wstring(1, 0x10FFFF)));
  // The locale belongs to the whole process, so it is set back for later tests.
  std::setlocale(LC_CTYPE, "C");
}

TEST(LocaleCodesetTest, Utf8FormsBeyondUnicodeDecodeToReplacement) {
  ASSERT_NE(nullptr, std::setlocale(LC_CTYPE, "C.UTF-8"));
  // These four bytes would encode 0x12BD00. The literal is split because "b" would otherwise
  // extend the hex escape.
  EXPECT_EQ(L"a\uFFFDb", platform::DecodeLocaleText("a\xF4\xAB\xB4\x80"
                                                    "b"));
  EXPECT_EQ(L"a\uFFFDb", platform::DecodeLocaleText("a\xF8\x88\x80\x80\x80"
                                                    "b"));
  // The highest valid character must still pass unchanged.
  EXPECT_EQ(std::wstring(1, 0x10FFFF), platform::DecodeLocaleText("\xF4\x8F\xBF\xBF"));
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
