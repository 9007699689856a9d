/*
 * Builds the encoded text byte by byte, so a multi-byte character becomes several "%XX" groups.
 */
#include "util/url_encode.h"

namespace {

bool IsUnreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' || byte == '~';
}

}  // namespace

std::string UrlEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Three characters per byte is the worst case.
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // A plain char may be negative, which would make the shift below index outside kHex.
    const unsigned char byte = static_cast<unsigned char>(ch);
    if (IsUnreserved(byte)) {
      out += ch;
    } else if (byte == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}
