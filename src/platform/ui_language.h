// The user's interface language as a Windows-style 16-bit language
// identifier: the primary language in the low 10 bits, the sub-language
// (region) above them, e.g. 0x0409 English (United States), 0x0804 Chinese
// (PRC), 0x0404 Chinese (Taiwan).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Identifier for a POSIX locale name such as "de_DE.UTF-8", "zh_TW",
// "pt_BR@euro" or "es": language, then optional "_" region, "." codeset and
// "@" modifier. The region picks the sub-language (1, the language's main
// region, when the region is unknown or missing; Chinese without a region
// is 0x7804, Chinese in Hong Kong, Macao, Singapore and Taiwan get their own
// identifiers). "C", "POSIX" and empty names give 0x0409; a language without
// a Windows identifier gives 0x0000 (neutral).
uint16_t LanguageIdFromLocaleName(const std::string& name);

// Identifier for the user's interface language: the first non-empty of
// LANGUAGE (its first non-empty entry of the ":" separated list), LC_ALL,
// LC_MESSAGES and LANG, through LanguageIdFromLocaleName; 0x0409 when all
// are unset. Reads the environment on each call; thread-safe as long as no
// thread changes the environment.
uint16_t UserInterfaceLanguageId();

}  // namespace platform
