#include "toolkit/text_direction.h"

namespace toolkit {
namespace {

bool IsRightToLeftLetter(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) ||    // Hebrew to Arabic Extended-A
         (c >= 0xFB1D && c <= 0xFDFF) ||    // Hebrew and Arabic presentation forms
         (c >= 0xFE70 && c <= 0xFEFF) ||    // Arabic presentation forms B
         (c >= 0x10800 && c <= 0x10FFF) ||  // historic right-to-left scripts
         (c >= 0x1E800 && c <= 0x1EFFF);
}

// Characters that take their direction from their neighbours: digits,
// spaces, punctuation, symbols, marks.
bool IsNeutral(char32_t c) {
  if (c < 0x80) return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
  return (c >= 0x0080 && c <= 0x00BF) || c == 0x00D7 || c == 0x00F7 ||
         (c >= 0x0300 && c <= 0x036F) ||  // combining marks
         (c >= 0x2000 && c <= 0x2BFF) ||  // punctuation, symbols, arrows, shapes
         (c >= 0x3000 && c <= 0x303F) ||  // CJK punctuation
         (c >= 0xFE00 && c <= 0xFE0F) ||  // variation selectors
         (c >= 0xFF00 && c <= 0xFF20);    // full-width punctuation and digits
}

}  // namespace

bool StartsRightToLeft(const std::wstring& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = static_cast<char32_t>(text[i]);
    // UTF-16 (Windows): join a surrogate pair.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
      const char32_t low = static_cast<char32_t>(text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (IsNeutral(c)) continue;
    return IsRightToLeftLetter(c);
  }
  return false;
}

}  // namespace toolkit
