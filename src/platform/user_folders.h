// The user's folders where an installation puts things. Results have no
// trailing separator; nothing is created; a folder may not exist. Thread-safe.
//
//                     Windows (known folders)       POSIX (XDG rules)
//  ProgramFiles       32-bit Program Files          $XDG_DATA_HOME
//  Desktop            the user's desktop            XDG_DESKTOP_DIR, ~/Desktop
//  ProgramsMenu       start menu "Programs"         $XDG_DATA_HOME/applications
//  AutostartEntries   (none: the Run value starts   $XDG_CONFIG_HOME/autostart
//                      programs at logon)
#pragma once

#include <string>

namespace platform {

// The folder for programs: on Windows the one for 32-bit programs (also on a
// 64-bit system), else the program files folder, else "C:".
std::wstring ProgramFilesFolder();

// The desktop folder.
std::wstring DesktopFolder();

// The start menu's folder of programs.
std::wstring ProgramsMenuFolder();

// The folder whose shortcuts the desktop starts when the user logs on, for
// systems where the Run value alone starts nothing; empty on Windows.
std::wstring AutostartEntriesFolder();

}  // namespace platform
