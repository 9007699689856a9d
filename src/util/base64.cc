/*
 * Turns base64 text into bytes in one pass: characters become six-bit values, gather in a bit
 * buffer and leave it as whole bytes. The result is built aside and moved to the caller only after
 * the last check, so failure leaves *bytes alone.
 */
#include "util/base64.h"

#include <cstdint>
#include <utility>

namespace {

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

bool DecodeBase64(const std::string& text, std::string* bytes) {
  if (text.size() % 4 != 0) return false;
  std::size_t padding = 0;
  if (!text.empty() && text[text.size() - 1] == '=') ++padding;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  const std::size_t data = text.size() - padding;
  uint32_t bits = 0;
  int count = 0;
  for (std::size_t i = 0; i < data; ++i) {
    const int sextet = Sextet(text[i]);
    if (sextet < 0) return false;
    // Old high bits may fall off, as only the low `count` bits still matter. "Zh==" gives 25, then
    // 33: 'f' leaves and 0001 remains, so it is refused.
    bits = (bits << 6) | static_cast<uint32_t>(sextet);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  // What the last character holds beyond whole bytes must be zero: one
  // encoding per byte string.
  if ((bits & ((1u << count) - 1)) != 0) return false;
  *bytes = std::move(out);
  return true;
}
