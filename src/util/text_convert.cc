/*
 * Cuts each input at its first NUL and passes the rest to the platform's decoder or encoder, which
 * does the replacing of bad input.
 */
#include "util/text_convert.h"

#include "platform/codeset.h"
#include "platform/utf8.h"

namespace {

// Input after an embedded NUL is dropped, as for a NUL-terminated text.
template <typename String>
String UpToNul(const String& text) {
  // The zero takes the text's own character type, so one template serves narrow and wide strings.
  const size_t nul = text.find(typename String::value_type(0));
  return nul == String::npos ? text : text.substr(0, nul);
}

}  // namespace

std::wstring AnsiToWide(const std::string& text) {
  return platform::DecodeLocaleText(UpToNul(text));
}

std::wstring Utf8ToWide(const std::string& text) { return platform::DecodeUtf8(UpToNul(text)); }

std::string WideToAnsi(const std::wstring& text) {
  return platform::EncodeLocaleText(UpToNul(text));
}

std::string WideToUtf8(const std::wstring& text) { return platform::EncodeUtf8(UpToNul(text)); }
