/*
 * Edits the string in place in one left-to-right scan.
 */
#include "util/replace_all.h"

void ReplaceAll(std::wstring& text, const std::wstring& pattern, const std::wstring& replacement) {
  if (pattern.empty()) return;  // would match everywhere and never end
  size_t position = 0;
  while ((position = text.find(pattern, position)) != std::wstring::npos) {
    text.replace(position, pattern.size(), replacement);
    // Skipping the inserted text lets "a" -> "aa" finish.
    position += replacement.size();
  }
}
