// UTF-8 codec between byte strings and wide strings (UTF-32 where wchar_t
// has 32 bits, UTF-16 with surrogate pairs where it has 16). Stateless.
#pragma once

#include <string>

namespace platform {

// Decodes UTF-8; every invalid, overlong, surrogate or truncated sequence
// becomes one U+FFFD. Embedded NULs are kept.
std::wstring DecodeUtf8(const std::string& bytes);

// Encodes to UTF-8; surrogates and values above U+10FFFF become U+FFFD.
std::string EncodeUtf8(const std::wstring& text);

}  // namespace platform
