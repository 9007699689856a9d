/*
 * Cuts a parameter text at white space; quotes are ordinary characters, so -a "b c" gives three
 * pieces: -a, "b and c".
 */
#include "platform/program_start.h"

namespace platform {

std::vector<std::wstring> SplitParameters(const std::wstring& parameters) {
  std::vector<std::wstring> arguments;
  std::wstring current;
  for (wchar_t ch : parameters) {
    const bool space =
        ch == L' ' || ch == L'\t' || ch == L'\n' || ch == L'\r' || ch == L'\v' || ch == L'\f';
    if (!space) {
      current += ch;
    } else if (!current.empty()) {
      arguments.push_back(current);
      current.clear();
    }
  }
  // The last piece has no white space after it to end it.
  if (!current.empty()) arguments.push_back(current);
  return arguments;
}

}  // namespace platform
