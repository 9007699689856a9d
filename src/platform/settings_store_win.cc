// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <vector>

#include "platform/settings_store.h"

// The registry's current-user hive: the store the settings stand in for on
// POSIX. Keys are created with default security, values are REG_SZ.

namespace platform {

std::wstring SettingsStorePath() { return L"HKEY_CURRENT_USER"; }

bool SettingsKey::Create(const std::wstring& key_path) {
  Close();
  if (key_path.empty()) return false;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key_path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  key_path_ = key_path;
  return true;
}

bool SettingsKey::Open(const std::wstring& key_path) {
  Close();
  if (key_path.empty()) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key_path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  key_path_ = key_path;
  return true;
}

bool SettingsKey::SetString(const std::wstring& name, const std::wstring& text) {
  if (!is_open()) return false;
  // Opened for each write, so that a key another process removed meanwhile
  // is made again.
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key_path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  const LONG result = RegSetValueExW(key, name.c_str(), 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(text.c_str()), bytes);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

bool SettingsKey::ReadString(const std::wstring& name, std::wstring* text) const {
  if (!is_open()) return false;
  DWORD bytes = 0;
  const DWORD flags = RRF_RT_REG_SZ;
  if (RegGetValueW(HKEY_CURRENT_USER, key_path_.c_str(), name.c_str(), flags, nullptr, nullptr,
                   &bytes) != ERROR_SUCCESS) {
    return false;
  }
  // The value may grow between the two calls: try again with its new size.
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1);
    bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    const LONG result = RegGetValueW(HKEY_CURRENT_USER, key_path_.c_str(), name.c_str(), flags,
                                     nullptr, buffer.data(), &bytes);
    if (result == ERROR_SUCCESS) {
      *text = std::wstring(buffer.data());
      return true;
    }
    if (result != ERROR_MORE_DATA) return false;
  }
  return false;
}

}  // namespace platform
