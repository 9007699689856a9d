/*
 * Checks a text before handing it to the settings store, and rewrites paths to the platform's own
 * separator for the values that contain them.
 */
#include <cwchar>

#include "install/registration.h"
#include "platform/native_path.h"
#include "util/replace_all.h"

namespace registration {

namespace {

constexpr std::size_t kMaxValueLength = 511;

}  // namespace

bool WriteSettingString(platform::SettingsKey& key, const wchar_t* name, const wchar_t* text) {
  // Comes before wcslen, which must not be given a null pointer.
  if (name == nullptr || text == nullptr) return false;
  if (std::wcslen(text) > kMaxValueLength) return false;
  return key.SetString(name, text);
}

std::wstring WithNativeSeparators(std::wstring path) {
  ReplaceAll(path, std::wstring(1, platform::kAltPathSeparator),
             std::wstring(1, platform::kPathSeparator));
  return path;
}

}  // namespace registration
