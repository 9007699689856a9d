// Conversions between wide strings (paths, window texts, setting values) and
// narrow strings (UTF-8 for configuration, URLs, JSON and HTTP; the locale's
// codeset, the "ANSI" codeset, for the few texts taken from the system in it).
//
// All four are stateless and thread-safe. They never fail towards the caller:
// - an empty input gives an empty output;
// - input after an embedded NUL is dropped;
// - an invalid UTF-8 or codeset sequence decodes to U+FFFD, one per bad
//   sequence;
// - a character the target codeset lacks encodes as "?" (UTF-8 lacks only
//   surrogates and values above U+10FFFF, which become U+FFFD's bytes).
#pragma once

#include <string>

// Narrow text in the locale's codeset (LC_CTYPE) to a wide string.
std::wstring AnsiToWide(const std::string& text);

// Narrow UTF-8 text to a wide string.
std::wstring Utf8ToWide(const std::string& text);

// Wide string to narrow text in the locale's codeset (LC_CTYPE).
std::string WideToAnsi(const std::wstring& text);

// Wide string to narrow UTF-8 text.
std::string WideToUtf8(const std::wstring& text);
