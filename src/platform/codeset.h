// Conversion between wide strings and the codeset of the process locale
// (LC_CTYPE), through iconv. Thread-safe (one iconv descriptor per call).
#pragma once

#include <string>

namespace platform {

// Locale-codeset bytes to wide text; an invalid or incomplete sequence gives
// one U+FFFD per bad byte. Empty when no converter can be opened.
std::wstring DecodeLocaleText(const std::string& bytes);

// Wide text to locale-codeset bytes; a character the codeset lacks gives "?".
// Empty when no converter can be opened.
std::string EncodeLocaleText(const std::wstring& text);

}  // namespace platform
