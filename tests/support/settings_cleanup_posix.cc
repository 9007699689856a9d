/*
 * Deletes the store file whichever key is named, and counts a store that is already missing as
 * success.
 */
#include <cerrno>
#include <cstdio>

#include "platform/native_path.h"
#include "platform/settings_store.h"
#include "tests/support/settings_cleanup.h"

namespace testsupport {

bool RemoveSettingsKey(const std::wstring& /*key_path*/) {
  const std::string store = platform::ToNativePath(platform::SettingsStorePath());
  return std::remove(store.c_str()) == 0 || errno == ENOENT;
}

}  // namespace testsupport
