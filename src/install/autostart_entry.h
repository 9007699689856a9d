// The XDG autostart entry that starts a program when the user logs on.
#pragma once

#include <string>

// The entry's file: $XDG_CONFIG_HOME/autostart/<name, URL-encoded>.desktop.
std::wstring AutostartEntryPath(const std::wstring& name);

// Writes (or replaces) the autostart entry `name` whose Exec is `target`
// followed by `arguments` (split at white space), creating the autostart
// folder when missing. True when the entry was saved. Blocking; any thread.
bool WriteAutostartEntry(const std::wstring& name, const std::wstring& target,
                         const std::wstring& arguments);
