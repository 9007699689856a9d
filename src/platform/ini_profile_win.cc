// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <vector>

#include "platform/ini_profile.h"

// The system's profile-string calls: they keep the rest of the file, match
// section and key names case-insensitively and write a new file in the
// system's ANSI code page.

namespace platform {
namespace {

bool ValidName(const std::wstring& name, const wchar_t* forbidden) {
  return !name.empty() && name.find_first_of(forbidden) == std::wstring::npos;
}

}  // namespace

bool WriteIniString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                    const std::wstring& value) {
  if (file.empty() || !ValidName(section, L"\r\n]") || !ValidName(key, L"\r\n=") ||
      value.find_first_of(L"\r\n") != std::wstring::npos) {
    return false;
  }
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != 0;
}

bool ReadIniString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                   std::wstring* value) {
  if (file.empty() || section.empty() || key.empty()) return false;
  // A default no file holds tells a missing key from an empty value.
  const wchar_t kMissing[] = L"\x01\x02missing\x02\x01";
  std::vector<wchar_t> buffer(1024);
  for (;;) {
    const DWORD length =
        GetPrivateProfileStringW(section.c_str(), key.c_str(), kMissing, buffer.data(),
                                 static_cast<DWORD>(buffer.size()), file.c_str());
    if (length + 1 < buffer.size() || buffer.size() >= 65536) {
      const std::wstring text(buffer.data(), length);
      if (text == kMissing) return false;
      *value = text;
      return true;
    }
    buffer.resize(buffer.size() * 4);
  }
}

}  // namespace platform
