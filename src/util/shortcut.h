// Shortcuts: on POSIX a freedesktop .desktop file (extension
// platform::kLinkExtension), made executable.
#pragma once

#include <cstdint>
#include <string>

// Writes a shortcut into `folder` and returns true when the file was saved.
// Every text but `folder` may be null (absent); a given empty text counts as
// given. The file holds Type=Application, Name = description (or the file's
// own stem when absent), Exec = target and arguments quoted as the Desktop
// Entry rules require (target absent: the running program), Path = working
// folder, Icon = icon file (only when given and not empty). The file path is
// folder + separator + link name; without a link name, the target's file name
// with its extension replaced by the link extension (false when the target
// has no separator). `hot_key` and `show_command` have no POSIX meaning and
// are ignored. Target and working folder are written with their separators
// normalised (NormalizePathSeparators). An existing entry of that name, a
// symbolic link included, is replaced by a rename, never written through.
// Blocking; safe on any thread.
bool CreateShortcut(const wchar_t* target, const wchar_t* folder, const wchar_t* link_name,
                    const wchar_t* working_folder, const wchar_t* arguments,
                    const wchar_t* icon_file, uint16_t hot_key, const wchar_t* description,
                    int show_command);
