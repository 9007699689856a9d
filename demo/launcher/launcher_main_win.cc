// The demo game's launcher for Windows. It records how it was started (see
// run_record.h) and shows a box with the game's name until the user closes
// it.
// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <ctime>
#include <string>
#include <vector>

#include "platform/executable_path.h"
#include "platform/utf8.h"
#include "run_record.h"

namespace {

std::wstring OwnFolder() {
  const std::wstring path = platform::ExecutablePath();
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring WorkingFolder() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return std::wstring();
  std::wstring folder(size, L'\0');
  folder.resize(GetCurrentDirectoryW(size, &folder[0]));
  return folder;
}

std::string UtcNow() {
  char text[32] = "";
  const std::time_t now = std::time(nullptr);
  if (const std::tm* utc = std::gmtime(&now)) {
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc);
  }
  return text;
}

// The arguments after the program name, split by the system's rules.
std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
  if (list == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(platform::EncodeUtf8(list[i]));
  LocalFree(list);
  return arguments;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::vector<std::string> arguments = Arguments();
  const std::wstring cwd = WorkingFolder();
  const std::string folder = platform::EncodeUtf8(OwnFolder());
  const std::string block = demo::FormatRunRecord(
      UtcNow(), static_cast<long>(GetCurrentProcessId()), platform::EncodeUtf8(cwd), arguments);
  const bool recorded = demo::AppendRunRecord(folder, block);

  std::string started_with;
  for (const std::string& argument : arguments) {
    started_with += (started_with.empty() ? "" : " ") + argument;
  }
  std::wstring text = L"The game has started.\n\nArguments: " +
                      (started_with.empty() ? L"(none)" : platform::DecodeUtf8(started_with)) +
                      L"\nFolder: " + cwd;
  if (!recorded) {
    text += L"\n\nThe start could not be recorded in " + platform::DecodeUtf8(folder) + L".";
  }
  MessageBoxW(nullptr, text.c_str(), platform::DecodeUtf8(DEMO_GAME_NAME).c_str(),
              MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
  return 0;
}
