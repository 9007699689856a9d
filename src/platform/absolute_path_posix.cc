/*
 * Splits the path at either separator and rebuilds it from a stack of components, using the text
 * alone.
 */
#include <vector>

#include "platform/absolute_path.h"
#include "platform/native_path.h"

namespace platform {
namespace {

bool IsSeparator(wchar_t c) { return c == kPathSeparator || c == kAltPathSeparator; }

}  // namespace

bool MakeAbsoluteLocalPath(const std::wstring& path, std::wstring* absolute) {
  if (path.empty() || !IsSeparator(path[0]) || path.find(L'\0') != std::wstring::npos) {
    return false;
  }
  std::vector<std::wstring> parts;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::wstring part = path.substr(start, end - start);
    if (part == L"..") {
      // At the root there is nothing to pop, so "/../../Games/" gives "/Games/".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::wstring result;
  for (const std::wstring& part : parts) result += kPathSeparator + part;
  // With no component left the root itself must be written; otherwise a separator is added only if
  // the input ended in one.
  if (result.empty() || IsSeparator(path.back())) result += kPathSeparator;
  *absolute = result;
  return true;
}

}  // namespace platform
