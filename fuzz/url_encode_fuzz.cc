// UrlEncode on any bytes: the result holds only unreserved characters, "+"
// and "%XX" with upper-case hex digits, each byte has exactly one encoding,
// and decoding the result gives back the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "util/url_encode.h"

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

int UpperHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string encoded = UrlEncode(text);

  std::string decoded;
  for (size_t i = 0; i < encoded.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(encoded[i]);
    if (c == '+') {
      decoded += ' ';
    } else if (c == '%') {
      FUZZ_CHECK(i + 2 < encoded.size());
      const int high = UpperHexValue(encoded[i + 1]);
      const int low = UpperHexValue(encoded[i + 2]);
      FUZZ_CHECK(high >= 0 && low >= 0);
      const unsigned char byte = static_cast<unsigned char>(high * 16 + low);
      FUZZ_CHECK(!IsUnreserved(byte) && byte != ' ');  // never a second encoding
      decoded += static_cast<char>(byte);
      i += 2;
    } else {
      FUZZ_CHECK(IsUnreserved(c));
      decoded += static_cast<char>(c);
    }
  }
  FUZZ_CHECK(decoded == text);
  return 0;
}
