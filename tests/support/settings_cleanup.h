// Clearing what tests wrote into the per-user settings store.
#pragma once

#include <string>

namespace testsupport {

// Removes the settings key `key_path` with its values and subkeys (on POSIX
// the whole store file goes, which holds no key after). True when nothing of
// it is left.
bool RemoveSettingsKey(const std::wstring& key_path);

}  // namespace testsupport
