/*
 * Builds an Exec value in two layers: each argument is quoted on its own, then the space-joined
 * line is escaped as a string value. A reader undoes these in reverse, so the string escaping has
 * to come last.
 */
#include "platform/desktop_entry.h"

namespace platform {
namespace {

bool NeedsQuoting(const std::wstring& argument) {
  if (argument.empty()) return true;
  static const std::wstring kReserved = L" \t\n\"'\\><~|&;$*?#()`";
  return argument.find_first_of(kReserved) != std::wstring::npos;
}

std::wstring QuoteArgument(const std::wstring& argument) {
  std::wstring out;
  const bool quote = NeedsQuoting(argument);
  if (quote) out += L'"';
  for (wchar_t ch : argument) {
    if (ch == L'%') {
      out += L"%%";
      continue;
    }
    // One backslash in a quoted argument becomes two here and four after EscapeDesktopString.
    if (quote && (ch == L'"' || ch == L'`' || ch == L'$' || ch == L'\\')) out += L'\\';
    out += ch;
  }
  if (quote) out += L'"';
  return out;
}

}  // namespace

std::wstring EscapeDesktopString(const std::wstring& value) {
  std::wstring out;
  for (wchar_t ch : value) {
    switch (ch) {
      case L'\\':
        out += L"\\\\";
        break;
      case L'\n':
        out += L"\\n";
        break;
      case L'\t':
        out += L"\\t";
        break;
      case L'\r':
        out += L"\\r";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

std::wstring DesktopExecValue(const std::vector<std::wstring>& command) {
  std::wstring exec;
  for (const std::wstring& argument : command) {
    // Even an empty argument yields a pair of quotes, so exec is empty only before the first one.
    if (!exec.empty()) exec += L' ';
    exec += QuoteArgument(argument);
  }
  return EscapeDesktopString(exec);
}

}  // namespace platform
