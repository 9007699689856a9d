// The demo game's uninstaller for Windows ("uninstall.exe" in the install
// folder, named by the uninstall entry).
//
//   uninstall.exe [--yes]
//
// Removes the game's files (those the package listed, and those the
// installer and the game wrote), its desktop and start-menu shortcuts, its
// uninstall entry, attribution key and Run value. Files the user added to
// the folder stay, and so does the folder then. Asks first in a message box
// and reports in one; --yes asks nothing and reports only on standard
// output. The running uninstaller cannot delete its own file: that file, the
// folder and the product folder above it, when left empty, are removed at the
// next restart.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/executable_path.h"
#include "platform/ini_profile.h"
#include "platform/settings_store.h"
#include "platform/user_folders.h"
#include "platform/utf8.h"
#include "uninstall_steps.h"

namespace {

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring ReadGameConfig(const std::wstring& folder, const wchar_t* key) {
  std::wstring value;
  platform::ReadIniString(folder + L"\\gamecfg", L"General", key, &value);
  return value;
}

const std::wstring& Title() {
  static const std::wstring title = L"Uninstall " + platform::DecodeUtf8(DEMO_GAME_NAME);
  return title;
}

void Report(const std::vector<std::string>& removed, std::wstring* summary) {
  for (const std::string& item : removed) {
    std::printf("removed %s\n", item.c_str());
    *summary += platform::DecodeUtf8(item) + L"\n";
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  bool yes = false;
  for (int i = 1; i < __argc; ++i) {
    if (lstrcmpW(__wargv[i], L"--yes") == 0) {
      yes = true;
    } else {
      std::fprintf(stderr, "usage: uninstall.exe [--yes]\n");
      return 2;
    }
  }
  const std::wstring self = platform::ExecutablePath();
  const std::wstring folder = FolderOf(self);
  if (folder.empty()) {
    std::fprintf(stderr, "cannot find the install folder\n");
    return 1;
  }
  std::wstring launcher = ReadGameConfig(folder, L"sdkExe");
  if (launcher.empty() || launcher.find_first_of(L"\\/:") != std::wstring::npos) {
    launcher = platform::DecodeUtf8(DEMO_LAUNCHER_EXE);
  }
  const std::wstring launcher_path = folder + L"\\" + launcher;
  const std::wstring product = ReadGameConfig(folder, L"sdkFloderName");

  if (!yes) {
    const std::wstring question =
        L"Remove " + platform::DecodeUtf8(DEMO_GAME_NAME) + L" from " + folder + L"?";
    if (MessageBoxW(nullptr, question.c_str(), Title().c_str(),
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
      std::printf("Nothing removed.\n");
      return 1;
    }
  }
  std::wstring summary;
  const std::string launcher_utf8 = platform::EncodeUtf8(launcher_path);
  const std::string folder_utf8 = platform::EncodeUtf8(folder);
  Report(
      demo::RemoveShortcuts(launcher_utf8, {platform::EncodeUtf8(platform::DesktopFolder()),
                                            platform::EncodeUtf8(platform::ProgramsMenuFolder())}),
      &summary);
  if (!product.empty()) {
    Report(demo::RemoveSettingsEntries(platform::EncodeUtf8(platform::SettingsStorePath()),
                                       platform::EncodeUtf8(product), folder_utf8, launcher_utf8),
           &summary);
  }
  Report(demo::RemoveGameFiles(folder_utf8, demo::ReadManifest(folder_utf8)), &summary);
  Report(demo::RemoveProductFolder(folder_utf8, platform::EncodeUtf8(product)), &summary);

  // The system keeps a running program's file; it goes at the next restart,
  // and the folder after it when nothing else is left in it.
  if (GetFileAttributesW(self.c_str()) != INVALID_FILE_ATTRIBUTES &&
      MoveFileExW(self.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
    MoveFileExW(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    const std::string parent = demo::ProductFolderOf(folder_utf8, platform::EncodeUtf8(product));
    if (!parent.empty()) {
      MoveFileExW(platform::DecodeUtf8(parent).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
    std::printf("removed at the next restart: %s\n", platform::EncodeUtf8(self).c_str());
    summary += self + L" (at the next restart)\n";
  }
  if (!yes) {
    const std::wstring text = platform::DecodeUtf8(DEMO_GAME_NAME) + L" was removed.\n\n" + summary;
    MessageBoxW(nullptr, text.c_str(), Title().c_str(), MB_OK | MB_ICONINFORMATION);
  }
  return 0;
}
