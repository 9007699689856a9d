// Shortcut files: shell links (.lnk, through the shell link object) on
// Windows, freedesktop desktop entries (.desktop, made executable) on POSIX.
// The extension is kLinkExtension (native_path.h).
//
// Blocking file-system calls; any thread (on Windows the calling thread gets
// COM initialised for the call when it has not been).
#pragma once

#include <string>

namespace platform {

struct ShellLink {
  std::wstring target;          // the program's full path
  std::wstring arguments;       // parameter text (split at white space on POSIX)
  std::wstring working_folder;  // empty: none
  std::wstring icon;            // icon file; empty: none
  std::wstring description;     // the entry's name on POSIX, its comment on Windows
};

// Writes the shortcut file `path`, replacing any existing one. True when it
// was saved.
bool WriteShellLink(const std::wstring& path, const ShellLink& link);

#ifdef _WIN32
// Reads a shell link back (target, arguments, working folder, icon,
// description). False when `path` cannot be loaded as one.
bool ReadShellLink(const std::wstring& path, ShellLink* link);
#endif

}  // namespace platform
