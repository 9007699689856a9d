// Paths in tests are written with "/"; this gives them the system's own
// separator ("\" on Windows), as the paths the installer makes have.
#pragma once

#include <algorithm>
#include <string>

#include "platform/native_path.h"

namespace testsupport {

inline std::wstring NativeSeparators(std::wstring path) {
  std::replace(path.begin(), path.end(), L'/', platform::kPathSeparator);
  return path;
}

// An absolute path written from the root ("/d/Games"), on Windows on drive
// C: ("C:\d\Games"): a path without a drive is not absolute there.
inline std::wstring NativeAbsolute(const std::wstring& path) {
  return platform::kPathSeparator == L'\\' ? L"C:" + NativeSeparators(path) : path;
}

}  // namespace testsupport
