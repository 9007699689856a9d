/*
 * Turns each byte into two table lookups, high half first, so 0x0A gives "0a", zero kept.
 */
#include "platform/hex_text.h"

namespace platform {

std::string LowerHex(const unsigned char* bytes, std::size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace platform
