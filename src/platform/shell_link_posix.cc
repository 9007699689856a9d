/*
 * Turns a ShellLink into the text of a desktop entry, leaves out the Path and Icon lines when
 * those fields are empty, and writes it as UTF-8.
 */
#include "platform/desktop_entry.h"
#include "platform/file_system.h"
#include "platform/program_start.h"
#include "platform/shell_link.h"
#include "platform/utf8.h"

namespace platform {

bool WriteShellLink(const std::wstring& path, const ShellLink& link) {
  std::vector<std::wstring> command{link.target};
  // Only the arguments are split; the target stays one element, so spaces in its path do not break
  // it up.
  for (const std::wstring& argument : SplitParameters(link.arguments)) command.push_back(argument);
  std::wstring entry = L"[Desktop Entry]\nType=Application\n";
  entry += L"Name=" + EscapeDesktopString(link.description) + L"\n";
  entry += L"Exec=" + DesktopExecValue(command) + L"\n";
  if (!link.working_folder.empty()) {
    entry += L"Path=" + EscapeDesktopString(link.working_folder) + L"\n";
  }
  if (!link.icon.empty()) entry += L"Icon=" + EscapeDesktopString(link.icon) + L"\n";
  entry += L"Terminal=false\n";
  // Desktops run only entries marked executable.
  return WriteFileWithMode(path, EncodeUtf8(entry), 0755);
}

}  // namespace platform
