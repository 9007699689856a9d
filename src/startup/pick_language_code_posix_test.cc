// The language of the user's locale as the environment gives it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "startup/pick_language_code.h"

namespace {

TEST(PickLanguageCodeTest, FollowsTheUsersLocale) {
  struct Case {
    const char* lang;
    const wchar_t* code;
  } cases[] = {
      {"en_US.UTF-8", L"en"},
      {"en_GB.UTF-8", L"en"},
      {"de_DE.UTF-8", L"de"},
      {"es_ES.UTF-8", L"es"},
      {"es_MX.UTF-8", L"es"},
      {"ca_ES.UTF-8", L"es"},
      {"zh_TW.UTF-8", L"zh_TW"},
      {"zh_HK.UTF-8", L"zh_TW"},
      {"zh_CN.UTF-8", L"zh_CN"},
      {"zh_SG.UTF-8", L"zh_CN"},
      {"nl_NL.UTF-8", L"en"},
      {"ba_RU.UTF-8", L"ru"},
      {"ru_RU.UTF-8", L"ru"},
      {"ja_JP.UTF-8", L"jp"},
      {"ko_KR.UTF-8", L"kr"},
      {"pt_BR.UTF-8", L"pt"},
      {"ar_EG.UTF-8", L"ar"},
      {"th_TH.UTF-8", L"th"},
      {"vi_VN.UTF-8", L"vi"},
      {"id_ID.UTF-8", L"id"},
      {"tr_TR.UTF-8", L"tr"},
      {"C", L"en"},
      {"", L"en"},
  };
  unsetenv("LANGUAGE");
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  for (const Case& c : cases) {
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(PickLanguageCode(), c.code) << c.lang;
  }
  // A language list in LANGUAGE comes before LANG.
  setenv("LANGUAGE", "de_DE:en_US", 1);
  setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(PickLanguageCode(), L"de");
}

}  // namespace
