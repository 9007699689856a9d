#include "startup/pick_language_code.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageCodeForIdTest, ChineseIdentifiersAndPrimaryLanguages) {
  struct Case {
    uint16_t id;
    const wchar_t* code;
  } cases[] = {
      {0x0004, L"zh_CN"}, {0x0804, L"zh_CN"}, {0x1004, L"zh_CN"}, {0x7804, L"zh_CN"},
      {0x0404, L"zh_TW"}, {0x0C04, L"zh_TW"}, {0x1404, L"zh_TW"}, {0x7C04, L"zh_TW"},
      {0x0403, L"es"},    {0x046D, L"ru"},    {0x0413, L"en"},    {0x0000, L"en"},
      {0x0421, L"id"},    {0x042A, L"vi"},    {0x0416, L"pt"},    {0x0816, L"pt"},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageCodeForId(c.id), c.code) << std::hex << c.id;
}

}  // namespace
