/*
 * Turns the text of skin attributes into numbers, rectangles, colours and flags. The list parsers
 * split at commas and trim each part, then hand it to the integer or decimal parser. Every parser
 * works on local values and writes its output last, so a failure halfway leaves the caller's value
 * as it was.
 */
#include "toolkit/attribute_parse.h"

#include <cwchar>
#include <cwctype>
#include <vector>

namespace toolkit {
namespace {

std::wstring Trim(const std::wstring& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::iswspace(text[begin])) ++begin;
  while (end > begin && std::iswspace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::vector<std::wstring> SplitCommas(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(L',', start);
    // For the last part comma is npos, and the oversized length is cut to the end of the text by
    // substr. An empty text gives one empty part, which the number parsers refuse.
    parts.push_back(Trim(text.substr(start, comma - start)));
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  return parts;
}

bool ParseDouble(const std::wstring& text, double* value) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  double parsed = std::wcstod(text.c_str(), &end);
  // The number must reach the end of the text, so "12px" fails.
  if (end != text.c_str() + text.size()) return false;
  *value = parsed;
  return true;
}

}  // namespace

bool ParseInt(const std::wstring& text, int* value) {
  std::wstring trimmed = Trim(text);
  if (trimmed.empty()) return false;
  wchar_t* end = nullptr;
  long parsed = std::wcstol(trimmed.c_str(), &end, 10);
  if (end != trimmed.c_str() + trimmed.size()) return false;
  // The limit also catches overflow, where wcstol returns the largest or smallest long, and it
  // keeps the cast to int exact.
  if (parsed > 1000000 || parsed < -1000000) return false;
  *value = static_cast<int>(parsed);
  return true;
}

bool ParseRect(const std::wstring& text, UiRect* rect, bool allow_short) {
  std::vector<std::wstring> parts = SplitCommas(text);
  int v[4] = {0, 0, 0, 0};
  if (parts.size() == 4 || (allow_short && (parts.size() == 1 || parts.size() == 2))) {
    for (size_t i = 0; i < parts.size(); ++i) {
      if (!ParseInt(parts[i], &v[i])) return false;
    }
  } else {
    return false;
  }
  if (parts.size() == 1) v[1] = v[2] = v[3] = v[0];
  // "3,4" becomes {3, 4, 3, 4}.
  if (parts.size() == 2) v[2] = v[0], v[3] = v[1];
  *rect = UiRect{v[0], v[1], v[2], v[3]};
  return true;
}

bool ParseNumbers(const std::wstring& text, double* values, int count) {
  std::vector<std::wstring> parts = SplitCommas(text);
  if (static_cast<int>(parts.size()) != count) return false;
  // Collects the numbers first, so that a bad last one leaves `values` untouched.
  std::vector<double> parsed(count);
  for (int i = 0; i < count; ++i) {
    if (!ParseDouble(parts[i], &parsed[i])) return false;
  }
  for (int i = 0; i < count; ++i) values[i] = parsed[i];
  return true;
}

bool ParseColor(const std::wstring& text, unsigned* argb) {
  std::wstring t = Trim(text);
  std::wstring digits;
  if (t.size() > 1 && t[0] == L'#') {
    digits = t.substr(1);
  } else if (t.size() > 2 && t[0] == L'0' && (t[1] == L'x' || t[1] == L'X')) {
    digits = t.substr(2);
  } else {
    return false;
  }
  if (digits.size() != 6 && digits.size() != 8) return false;
  unsigned value = 0;
  for (wchar_t c : digits) {
    if (!std::iswxdigit(c)) return false;
    // Shifts the value by one hex digit and adds the next: "F8" gives 15, then 15 * 16 + 8 = 248.
    value = value * 16 +
            static_cast<unsigned>(std::iswdigit(c) ? c - L'0' : std::towlower(c) - L'a' + 10);
  }
  // Six digits carry no alpha, so "#102030" becomes 0xFF102030, while "#00102030" keeps its alpha
  // of 0.
  if (digits.size() == 6) value |= 0xFF000000u;
  *argb = value;
  return true;
}

bool ParseBool(const std::wstring& text, bool* value) {
  std::wstring t = Trim(text);
  for (auto& c : t) c = static_cast<wchar_t>(std::towlower(c));
  if (t == L"true" || t == L"1") {
    *value = true;
    return true;
  }
  if (t == L"false" || t == L"0") {
    *value = false;
    return true;
  }
  return false;
}

}  // namespace toolkit
