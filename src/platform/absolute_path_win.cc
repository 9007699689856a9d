#include "platform/absolute_path.h"

// clang-format off
// <windows.h> comes before the headers that build on it.
#include <windows.h>
// clang-format on

#include <cwctype>
#include <vector>

namespace platform {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "X:\" with a drive letter: the only form that names a folder on a drive
// without depending on the current folder or reaching past the Win32 rules.
bool StartsWithDriveRoot(const std::wstring& path) {
  return path.size() >= 3 && path[0] < 0x80 && std::iswalpha(path[0]) && path[1] == L':' &&
         IsSeparator(path[2]);
}

}  // namespace

bool MakeAbsoluteLocalPath(const std::wstring& path, std::wstring* absolute) {
  if (!StartsWithDriveRoot(path) || path.find(L'\0') != std::wstring::npos) return false;
  std::vector<wchar_t> buffer(MAX_PATH);
  DWORD length =
      ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  if (length == 0 || length >= buffer.size()) return false;
  const std::wstring result(buffer.data(), length);
  if (!StartsWithDriveRoot(result)) return false;
  *absolute = result;
  return true;
}

}  // namespace platform
