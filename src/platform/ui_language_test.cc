/*
 * Checks the mapping from locale names to identifiers with a table of names, covering regions,
 * codesets, modifiers, letter case and the fallbacks.
 */
#include "platform/ui_language.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace platform {
namespace {

TEST(LanguageIdFromLocaleNameTest, MapsLanguageAndRegion) {
  // The region shows in the bits above the low ten: es_MX is (2 << 10) | 0x0A = 0x080A, es_ES with
  // sub-language 3 is 0x0C0A. An unknown language gives 0 even with a region.
  struct Case {
    const char* locale;
    uint16_t id;
  } cases[] = {
      {"en_US.UTF-8", 0x0409},
      {"en_GB", 0x0809},
      {"de_DE.UTF-8@euro", 0x0407},
      {"de_AT", 0x0C07},
      {"es_ES.UTF-8", 0x0C0A},
      {"es_MX", 0x080A},
      {"ca_ES.UTF-8", 0x0403},
      {"zh_TW.UTF-8", 0x0404},
      {"zh_HK", 0x0C04},
      {"zh_CN.GB18030", 0x0804},
      {"zh_SG", 0x1004},
      {"zh", 0x7804},
      {"zh_MO", 0x1404},
      {"ba_RU", 0x046D},
      {"nl_NL.UTF-8", 0x0413},
      {"ja_JP.eucJP", 0x0411},
      {"ko_KR", 0x0412},
      {"pt_BR", 0x0416},
      {"pt_PT", 0x0816},
      {"de", 0x0407},
      {"DE_de", 0x0407},
      {"sr@latin", 0x041A},
      {"C", 0x0409},
      {"POSIX", 0x0409},
      {"C.UTF-8", 0x0409},
      {"", 0x0409},
      {"xx_YY", 0x0000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageIdFromLocaleName(c.locale), c.id) << '"' << c.locale << '"';
  }
}

}  // namespace
}  // namespace platform
