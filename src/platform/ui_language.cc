/*
 * Turns a POSIX locale name into a 16-bit language identifier by cutting the name apart and
 * looking the pieces up in two tables. The first table gives the primary language and decides
 * whether the name is known at all; the second gives a sub-language for particular language and
 * region pairs. Both hold lowercase languages and uppercase regions, so the name's parts are
 * brought to that form before the exact comparisons. There is no mutable shared state.
 */
#include "platform/ui_language.h"

#include <cctype>
#include <cstdlib>

namespace platform {
namespace {

constexpr uint16_t kEnglishUnitedStates = 0x0409;
constexpr uint16_t kSubLanguageDefault = 1;

// Sub-language 3 with primary 0x07 gives 0x0C00 | 0x07 = 0x0C07. The primary must stay below 0x400
// and the sub-language below 64, or bits overlap or are cut off.
uint16_t MakeLanguageId(uint16_t primary, uint16_t sub) {
  return static_cast<uint16_t>((sub << 10) | primary);
}

// ISO 639 codes (two-letter, plus a few three-letter ones) to primary
// language identifiers.
struct PrimaryLanguage {
  const char* code;
  uint16_t primary;
};
// Several codes may share an identifier, as nb, nn and no do. No entry may use 0, which the lookup
// takes as "not found".
constexpr PrimaryLanguage kPrimaryLanguages[] = {
    {"ar", 0x01}, {"bg", 0x02},  {"ca", 0x03},  {"zh", 0x04}, {"cs", 0x05},  {"da", 0x06},
    {"de", 0x07}, {"el", 0x08},  {"en", 0x09},  {"es", 0x0A}, {"fi", 0x0B},  {"fr", 0x0C},
    {"he", 0x0D}, {"hu", 0x0E},  {"is", 0x0F},  {"it", 0x10}, {"ja", 0x11},  {"ko", 0x12},
    {"nl", 0x13}, {"nb", 0x14},  {"nn", 0x14},  {"no", 0x14}, {"pl", 0x15},  {"pt", 0x16},
    {"rm", 0x17}, {"ro", 0x18},  {"ru", 0x19},  {"hr", 0x1A}, {"sr", 0x1A},  {"bs", 0x1A},
    {"sk", 0x1B}, {"sq", 0x1C},  {"sv", 0x1D},  {"th", 0x1E}, {"tr", 0x1F},  {"ur", 0x20},
    {"id", 0x21}, {"uk", 0x22},  {"be", 0x23},  {"sl", 0x24}, {"et", 0x25},  {"lv", 0x26},
    {"lt", 0x27}, {"tg", 0x28},  {"fa", 0x29},  {"vi", 0x2A}, {"hy", 0x2B},  {"az", 0x2C},
    {"eu", 0x2D}, {"hsb", 0x2E}, {"mk", 0x2F},  {"af", 0x36}, {"ka", 0x37},  {"fo", 0x38},
    {"hi", 0x39}, {"mt", 0x3A},  {"ga", 0x3C},  {"ms", 0x3E}, {"kk", 0x3F},  {"ky", 0x40},
    {"sw", 0x41}, {"tk", 0x42},  {"uz", 0x43},  {"tt", 0x44}, {"bn", 0x45},  {"pa", 0x46},
    {"gu", 0x47}, {"ta", 0x49},  {"te", 0x4A},  {"kn", 0x4B}, {"ml", 0x4C},  {"mr", 0x4E},
    {"mn", 0x50}, {"cy", 0x52},  {"km", 0x53},  {"lo", 0x54}, {"gl", 0x56},  {"si", 0x5B},
    {"am", 0x5E}, {"ne", 0x61},  {"fy", 0x62},  {"ps", 0x63}, {"fil", 0x64}, {"ha", 0x68},
    {"yo", 0x6A}, {"ba", 0x6D},  {"lb", 0x6E},  {"ig", 0x70}, {"ug", 0x80},  {"oc", 0x82},
    {"br", 0x7E}, {"gd", 0x91},  {"ckb", 0x92},
};

// Regions whose sub-language is not the default one (1).
struct RegionalVariant {
  const char* language;
  const char* region;
  uint16_t sub;
};
// Pairs with sub-language 1 give the same result as the fallback for an unlisted region.
constexpr RegionalVariant kRegionalVariants[] = {
    {"zh", "TW", 1}, {"zh", "CN", 2},  {"zh", "HK", 3},  {"zh", "SG", 4},  {"zh", "MO", 5},
    {"en", "GB", 2}, {"en", "AU", 3},  {"en", "CA", 4},  {"en", "NZ", 5},  {"en", "IE", 6},
    {"en", "ZA", 7}, {"en", "IN", 16}, {"de", "CH", 2},  {"de", "AT", 3},  {"de", "LU", 4},
    {"es", "MX", 2}, {"es", "ES", 3},  {"es", "AR", 11}, {"es", "US", 21}, {"fr", "BE", 2},
    {"fr", "CA", 3}, {"fr", "CH", 4},  {"fr", "LU", 5},  {"it", "CH", 2},  {"nl", "BE", 2},
    {"pt", "BR", 1}, {"pt", "PT", 2},  {"ar", "SA", 1},  {"ar", "IQ", 2},  {"ar", "EG", 3},
    {"ru", "MD", 2}, {"sv", "FI", 2},  {"ko", "KR", 1},  {"ms", "BN", 2},
};

// Chinese without a region: the neutral "zh" identifier.
constexpr uint16_t kChineseNeutral = 0x7804;

}  // namespace

uint16_t LanguageIdFromLocaleName(const std::string& name) {
  std::string language = name.substr(0, name.find_first_of("_.@"));
  // Tested before lowercasing, so a lowercase "c" is looked up as a language and gives 0.
  if (language.empty() || language == "C" || language == "POSIX") return kEnglishUnitedStates;
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

  std::string region;
  std::size_t underscore = name.find('_');
  // npos is the largest value, so a name without "." or "@" passes; an underscore inside a codeset
  // or modifier starts no region.
  if (underscore != std::string::npos && underscore < name.find_first_of(".@")) {
    // For "de_AT.UTF-8" the length is 5 - 2 - 1 = 2. Without a codeset the length is huge and
    // substr stops at the end.
    region = name.substr(underscore + 1, name.find_first_of(".@", underscore) - underscore - 1);
    for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }

  uint16_t primary = 0;
  for (const PrimaryLanguage& entry : kPrimaryLanguages) {
    if (language == entry.code) primary = entry.primary;
  }
  if (primary == 0) return 0;
  // Must come before the fallback, which would give 0x0404, the identifier of "zh_TW".
  if (language == "zh" && region.empty()) return kChineseNeutral;
  for (const RegionalVariant& variant : kRegionalVariants) {
    if (language == variant.language && region == variant.region) {
      return MakeLanguageId(primary, variant.sub);
    }
  }
  return MakeLanguageId(primary, kSubLanguageDefault);
}

}  // namespace platform
