#include "util/shortcut.h"

#include "platform/executable_path.h"
#include "platform/file_system.h"
#include "platform/native_path.h"
#include "platform/shell_link.h"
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
  // Paths go into the shortcut with native separators only: a desktop entry
  // would take a "\" in Exec or Path as part of a name.
  std::wstring program = target != nullptr ? target : platform::ExecutablePath();
  NormalizePathSeparators(program);
  std::wstring working = working_folder != nullptr ? working_folder : L"";
  NormalizePathSeparators(working);
  const std::wstring path = LinkPath(folder, link_name, program);
  if (path.empty() || program.empty()) return false;

  platform::ShellLink link;
  link.target = program;
  if (arguments != nullptr) link.arguments = arguments;
  link.working_folder = working;
  if (icon_file != nullptr) link.icon = icon_file;
  // A desktop entry needs a name: fall back to the shortcut's own.
  link.description = description != nullptr && description[0] != L'\0' ? description : Stem(path);
  return platform::WriteShellLink(path, link);
}
