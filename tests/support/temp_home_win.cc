// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/utf8.h"
#include "tests/support/temp_home.h"

// On Windows a test process gets a fresh temporary folder and a current-user
// registry hive of its own: HKEY_CURRENT_USER is redirected to a scratch key,
// whose shell-folder values point the desktop and the start menu into the
// temporary folder. The scratch key and the folder go when the process ends.

namespace testsupport {
namespace {

constexpr wchar_t kScratchRoot[] = L"Software\\GameInstallerTests";

std::wstring& ScratchKeyPath() {
  static std::wstring path;
  return path;
}

void Fail(const char* what) {
  std::fprintf(stderr, "test set-up: %s failed (%lu)\n", what, GetLastError());
  std::abort();
}

void SetShellFolder(HKEY hive, const wchar_t* name, const std::wstring& folder) {
  std::filesystem::create_directories(folder);
  HKEY key = nullptr;
  const wchar_t* path =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  if (RegCreateKeyExW(hive, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    Fail("shell folder key");
  }
  RegSetValueExW(key, name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                 static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

}  // namespace

std::string& HomeStorage();

void SetUpTempHome() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) Fail("GetTempPathW");
  const std::wstring unique =
      std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
  std::wstring home = std::wstring(temp, length) + L"gwi-test-" + unique;
  if (!CreateDirectoryW(home.c_str(), nullptr)) Fail("CreateDirectoryW");
  // Tests join paths with "/", which Windows takes as well: the home uses it
  // too, so that paths built in tests look alike.
  std::string narrow = platform::EncodeUtf8(home);
  for (char& ch : narrow) {
    if (ch == '\\') ch = '/';
  }
  HomeStorage() = narrow;

  ScratchKeyPath() = std::wstring(kScratchRoot) + L"\\" + unique;
  HKEY scratch = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, ScratchKeyPath().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &scratch, nullptr) != ERROR_SUCCESS) {
    Fail("scratch key");
  }
  if (RegOverridePredefKey(HKEY_CURRENT_USER, scratch) != ERROR_SUCCESS) Fail("override");
  RegCloseKey(scratch);
  SetShellFolder(HKEY_CURRENT_USER, L"Desktop", home + L"\\Desktop");
  SetShellFolder(HKEY_CURRENT_USER, L"Programs", home + L"\\Start Menu\\Programs");
  SetShellFolder(HKEY_CURRENT_USER, L"Startup", home + L"\\Start Menu\\Programs\\Startup");
}

// Paths are UTF-8: opened through the wide calls, whatever the ANSI code
// page (the C++ streams would take the narrow one).
bool WriteFile(const std::string& path, const std::string& data) {
  const std::filesystem::path file = std::filesystem::u8path(path);
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  FILE* out = _wfopen(file.c_str(), L"wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(data.data(), 1, data.size(), out) == data.size();
  return std::fclose(out) == 0 && written;
}

std::string ReadFile(const std::string& path) {
  FILE* in = _wfopen(std::filesystem::u8path(path).c_str(), L"rb");
  if (in == nullptr) return std::string();
  std::string content;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof(buffer), in)) > 0;) {
    content.append(buffer, got);
  }
  std::fclose(in);
  return content;
}

void RemoveTempHome() {
  if (HomeStorage().empty() || std::getenv("GWI_KEEP_TEST_HOME") != nullptr) return;
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, ScratchKeyPath().c_str());
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::u8path(HomeStorage()), ignored);
}

}  // namespace testsupport
