#include "util/shortcut.h"

#include <vector>

#include "platform/executable_path.h"
#include "platform/file_system.h"
#include "platform/native_path.h"
#include "platform/program_start.h"
#include "util/desktop_entry.h"
#include "util/path_utils.h"
#include "util/text_convert.h"

namespace {

using platform::kPathSeparator;

// The shortcut's file path; empty when none can be built.
std::wstring LinkPath(const std::wstring& folder, const wchar_t* link_name,
                      const std::wstring& target) {
  if (link_name != nullptr) return folder + kPathSeparator + link_name;
  const size_t slash = target.rfind(kPathSeparator);
  if (slash == std::wstring::npos) return std::wstring();
  std::wstring name = target.substr(slash + 1);
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.erase(dot);
  if (name.empty()) return std::wstring();
  return folder + kPathSeparator + name + platform::kLinkExtension;
}

// The file name of `path` without folder and last extension.
std::wstring Stem(const std::wstring& path) {
  std::wstring name = path.substr(path.rfind(kPathSeparator) + 1);
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

bool CreateShortcut(const wchar_t* target, const wchar_t* folder, const wchar_t* link_name,
                    const wchar_t* working_folder, const wchar_t* arguments,
                    const wchar_t* icon_file, uint16_t /*hot_key*/, const wchar_t* description,
                    int /*show_command*/) {
  if (folder == nullptr) return false;
  // Paths go into the entry with native separators only: the desktop would
  // take a "\" in Exec or Path as part of a name.
  std::wstring program = target != nullptr ? target : platform::ExecutablePath();
  NormalizePathSeparators(program);
  std::wstring working = working_folder != nullptr ? working_folder : L"";
  NormalizePathSeparators(working);
  const std::wstring path = LinkPath(folder, link_name, program);
  if (path.empty() || program.empty()) return false;

  std::vector<std::wstring> command{program};
  if (arguments != nullptr) {
    for (const std::wstring& argument : platform::SplitParameters(arguments)) {
      command.push_back(argument);
    }
  }
  // A desktop entry needs a name: fall back to the shortcut's own.
  const std::wstring name =
      description != nullptr && description[0] != L'\0' ? description : Stem(path);

  std::wstring entry = L"[Desktop Entry]\nType=Application\n";
  entry += L"Name=" + EscapeDesktopString(name) + L"\n";
  entry += L"Exec=" + DesktopExecValue(command) + L"\n";
  if (!working.empty()) entry += L"Path=" + EscapeDesktopString(working) + L"\n";
  if (icon_file != nullptr && icon_file[0] != L'\0') {
    entry += L"Icon=" + EscapeDesktopString(icon_file) + L"\n";
  }
  entry += L"Terminal=false\n";
  // Desktops run only entries marked executable.
  return platform::WriteFileWithMode(path, WideToUtf8(entry), 0755);
}
