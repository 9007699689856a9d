/*
 * Turns a skin's picture text into an ImageDescription. Blank text and a bare name are settled
 * first; otherwise one index walks the text and takes one key='value' pair per round. Results
 * gather in a local copy, so the caller's description is written only just before true is
 * returned.
 */
#include "toolkit/image_description.h"

#include <cwctype>

#include "toolkit/attribute_parse.h"

namespace toolkit {
namespace {

void SkipSpaces(const std::wstring& text, size_t* i) {
  while (*i < text.size() && std::iswspace(text[*i])) ++*i;
}

}  // namespace

bool ParseImageDescription(const std::wstring& text, ImageDescription* description) {
  ImageDescription parsed;
  size_t i = 0;
  SkipSpaces(text, &i);
  if (i == text.size()) {
    *description = ImageDescription();
    return true;
  }
  // Both = and ' are needed to count as a list of pairs, so a path such as a=b.png is still taken
  // whole.
  if (text.find(L'=') == std::wstring::npos || text.find(L'\'') == std::wstring::npos) {
    // A bare picture id or path.
    size_t end = text.size();
    while (end > i && std::iswspace(text[end - 1])) --end;
    parsed.file = text.substr(i, end - i);
    *description = parsed;
    return true;
  }
  while (i < text.size()) {
    size_t key_start = i;
    while (i < text.size() && text[i] != L'=' && !std::iswspace(text[i])) ++i;
    std::wstring key = text.substr(key_start, i - key_start);
    SkipSpaces(text, &i);
    if (i >= text.size() || text[i] != L'=') return false;
    ++i;
    SkipSpaces(text, &i);
    if (i >= text.size() || text[i] != L'\'') return false;
    // The value runs to the next quote, so it may hold spaces and = but no quote.
    size_t close = text.find(L'\'', i + 1);
    if (close == std::wstring::npos) return false;
    std::wstring value = text.substr(i + 1, close - i - 1);
    i = close + 1;
    // Without this skip, trailing spaces would start another round with an empty key and fail the
    // whole text.
    SkipSpaces(text, &i);
    if (key == L"file") {
      parsed.file = value;
    } else if (key == L"source") {
      if (!ParseRect(value, &parsed.source)) return false;
      parsed.has_source = true;
    } else if (key == L"dest") {
      if (!ParseRect(value, &parsed.dest)) return false;
      parsed.has_dest = true;
    }
    // Other keys (corner, fade, mask...) are not used by our skins.
  }
  if (parsed.file.empty()) return false;
  *description = parsed;
  return true;
}

}  // namespace toolkit
