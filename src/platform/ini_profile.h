// Profile strings in INI files ("[section]" headers and "key=value" lines),
// as the game's configuration file "gamecfg" is written.
//
// Files are UTF-8. Section and key names are matched case-insensitively
// (ASCII letters) and with surrounding blanks ignored; values are raw: no
// quoting or escaping is added or removed. Lines before the first section,
// comments and unknown lines are kept as they are.
//
// Thread: any, but two writers of one file at the same time may lose one
// write. Blocking file-system calls.
#pragma once

#include <string>

namespace platform {

// Sets `key` of `section` in the INI file at `file` to `value`: an existing
// key line is replaced in place, a missing key is added at the end of its
// section, a missing section is added at the end of the file, a missing file
// is created (mode 0644 through the umask). The file is replaced by a
// rename, so a reader sees the old or the new content, never a mix; a
// symbolic link in the file's place counts as no file and is replaced by
// the rename, never read or written through (ReadProfileString, too, reads
// nothing through one). False
// when the file cannot be read or written, or when a name is empty or holds
// a line break, "=" (key) or "]" (section).
bool WriteIniString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                    const std::wstring& value);

// Reads `key` of `section` (the first such line) into `value`. False when
// the file, the section or the key is missing.
bool ReadIniString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                   std::wstring* value);

}  // namespace platform
