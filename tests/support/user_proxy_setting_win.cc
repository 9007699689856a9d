#include <windows.h>

#include <cstdint>

#include "tests/support/user_proxy_setting.h"

namespace testsupport {
namespace {

void AppendWord(std::string* blob, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) blob->push_back(static_cast<char>(value >> shift));
}

void AppendText(std::string* blob, const std::string& text) {
  AppendWord(blob, static_cast<uint32_t>(text.size()));
  *blob += text;
}

}  // namespace

bool SetUserProxy(const std::string& host_port, const std::vector<std::string>& bypass) {
  std::string bypass_list;
  for (const std::string& entry : bypass) {
    if (!bypass_list.empty()) bypass_list += ";";
    bypass_list += entry;
  }
  // The layout the Internet options write: version, change counter, flags
  // (direct 1, proxy 2, script 4, detection 8), then the proxy list, the
  // bypass list and the script's URL, each with its length.
  std::string blob;
  AppendWord(&blob, 0x46);
  AppendWord(&blob, 1);
  AppendWord(&blob, 0x1 | 0x2);
  AppendText(&blob, host_port);
  AppendText(&blob, bypass_list);
  AppendText(&blob, "");
  blob.append(32, '\0');
  HKEY key = nullptr;
  if (RegCreateKeyExW(
          HKEY_CURRENT_USER,
          L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections", 0,
          nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const bool written = RegSetValueExW(key, L"DefaultConnectionSettings", 0, REG_BINARY,
                                      reinterpret_cast<const BYTE*>(blob.data()),
                                      static_cast<DWORD>(blob.size())) == ERROR_SUCCESS;
  RegCloseKey(key);
  return written;
}

}  // namespace testsupport
