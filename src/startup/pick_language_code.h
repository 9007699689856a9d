// Choice of the language file for the user's interface language.
#pragma once

#include <cstdint>
#include <string>

// The language code (one of en, ar, de, es, fr, id, it, pl, pt, ru, th, tr,
// vi, kr, jp, zh_CN, zh_TW) for a Windows-style language identifier, by its
// primary language (low eight bits): Catalan reads Spanish, Bashkir
// Russian; Chinese is zh_CN for 0x0004, 0x0804, 0x1004 and 0x7804 and zh_TW
// otherwise; every language without a file of its own reads English.
std::wstring LanguageCodeForId(uint16_t language_id);

// LanguageCodeForId of the user's interface language
// (platform::UserInterfaceLanguageId). Reads the environment; main thread.
std::wstring PickLanguageCode();
