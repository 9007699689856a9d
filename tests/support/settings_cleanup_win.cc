// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include "tests/support/settings_cleanup.h"

namespace testsupport {

bool RemoveSettingsKey(const std::wstring& key_path) {
  const LSTATUS result = RegDeleteTreeW(HKEY_CURRENT_USER, key_path.c_str());
  if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) return false;
  const LSTATUS removed = RegDeleteKeyW(HKEY_CURRENT_USER, key_path.c_str());
  return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND;
}

}  // namespace testsupport
