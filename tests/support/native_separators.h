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

}  // namespace testsupport
