// The four text conversions on any input, in a UTF-8 locale and in the
// plain ASCII "C" locale. The first input byte picks the conversion and the
// locale; the rest is the text (bytes, or wide characters of 4 bytes).
//
// Properties: decoding never yields NUL, surrogates or values above
// U+10FFFF; encoding to UTF-8 always yields valid UTF-8; valid input comes
// back unchanged through a round trip; the locale conversions agree with the
// UTF-8 ones in a UTF-8 locale and map byte for byte in the ASCII locale;
// everything after an embedded NUL is dropped.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "util/text_convert.h"

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool IsValidCodePoint(long c) { return c > 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// Strict UTF-8 check (no overlong forms, surrogates or values above
// U+10FFFF), written apart from the converter under test.
bool IsValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t extra;
    long value;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, value = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, value = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    const long minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    if (value < minimum || !IsValidCodePoint(value)) return false;
    i += extra + 1;
  }
  return true;
}

template <typename String>
String UpToNul(const String& s) {
  const size_t nul = s.find(typename String::value_type(0));
  return nul == String::npos ? s : s.substr(0, nul);
}

void CheckDecoded(const std::wstring& wide) {
  for (wchar_t c : wide) FUZZ_CHECK(IsValidCodePoint(static_cast<long>(c)));
}

void SetCodeset(bool utf8) {
  FUZZ_CHECK(std::setlocale(LC_CTYPE, utf8 ? "C.UTF-8" : "C") != nullptr);
}

void FromBytes(const std::string& bytes, bool utf8_locale) {
  const std::string text = UpToNul(bytes);
  const std::wstring wide = Utf8ToWide(bytes);
  CheckDecoded(wide);
  FUZZ_CHECK(wide.size() <= text.size());
  const std::string again = WideToUtf8(wide);
  FUZZ_CHECK(IsValidUtf8(again));
  if (IsValidUtf8(text)) {
    FUZZ_CHECK(again == text);
  } else {
    FUZZ_CHECK(wide.find(kReplacement) != std::wstring::npos);
  }

  SetCodeset(utf8_locale);
  const std::wstring local = AnsiToWide(bytes);
  CheckDecoded(local);
  if (utf8_locale) {
    if (IsValidUtf8(text)) FUZZ_CHECK(local == wide);
  } else {
    FUZZ_CHECK(local.size() == text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(text[i]);
      FUZZ_CHECK(local[i] == (byte < 0x80 ? static_cast<wchar_t>(byte) : kReplacement));
    }
  }
}

void FromWide(const std::wstring& raw, bool utf8_locale) {
  const std::wstring text = UpToNul(raw);
  std::wstring clean = text;
  for (wchar_t& c : clean) {
    if (!IsValidCodePoint(static_cast<long>(c))) c = kReplacement;
  }
  const std::string utf8 = WideToUtf8(raw);
  FUZZ_CHECK(IsValidUtf8(utf8));
  FUZZ_CHECK(Utf8ToWide(utf8) == clean);

  SetCodeset(utf8_locale);
  const std::string local = WideToAnsi(raw);
  if (utf8_locale) {
    if (clean == text) FUZZ_CHECK(local == utf8);
    FUZZ_CHECK(IsValidUtf8(local));
  } else {
    // glibc's iconv drops the invisible language-tag characters
    // (U+E0000..U+E007F) when the codeset lacks them; every other character
    // maps to one byte.
    std::string expected;
    for (wchar_t c : text) {
      if (c >= 0xE0000 && c <= 0xE007F) continue;
      expected += c > 0 && c < 0x80 ? static_cast<char>(c) : '?';
    }
    FUZZ_CHECK(local == expected);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const bool utf8_locale = (mode & 2) == 0;
  ++data, --size;
  if ((mode & 1) == 0) {
    FromBytes(std::string(reinterpret_cast<const char*>(data), size), utf8_locale);
  } else {
    std::wstring wide(size / sizeof(wchar_t), L'\0');
    std::memcpy(&wide[0], data, wide.size() * sizeof(wchar_t));
    FromWide(wide, utf8_locale);
  }
  return 0;
}
