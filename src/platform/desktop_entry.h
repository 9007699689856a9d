// Text escaping for freedesktop desktop entries (.desktop files), the
// shortcuts of POSIX desktops.
#pragma once

#include <string>
#include <vector>

namespace platform {

// A value of type string: backslash, newline, tab and carriage return
// written as "\\\\", "\\n", "\\t", "\\r".
std::wstring EscapeDesktopString(const std::wstring& value);

// An Exec value from the program and its arguments: each argument holding a
// reserved character (space, quotes, "\\", "$", "`", "|", "&", ";", "<", ">",
// "~", "*", "?", "#", "(", ")", tab, newline) or empty is double-quoted with
// '"', "`", "$" and "\\" backslash-escaped inside; every "%" is doubled so no
// field code appears; then the whole is escaped as a string value.
std::wstring DesktopExecValue(const std::vector<std::wstring>& command);

}  // namespace platform
