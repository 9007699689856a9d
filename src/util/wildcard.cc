/*
 * Walks name and pattern together, remembering just the last "*" to return to.
 */
#include "util/wildcard.h"

bool MatchesWildcard(const std::wstring& name, const std::wstring& pattern) {
  if (pattern == L"*.*") return true;
  // Iterative match with backtracking to the last "*".
  size_t n = 0;
  size_t p = 0;
  size_t star = std::wstring::npos;
  size_t star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      star_n = n;
    } else if (star != std::wstring::npos) {
      // Lets the "*" take one more character and retries: for "abb" and "*b" it ends up holding
      // "ab".
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}
