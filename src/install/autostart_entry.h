// The autostart entry that starts a program when the user logs on, on
// systems where the Run value alone starts nothing (an XDG autostart entry on
// POSIX; nothing on Windows, see platform::AutostartEntriesFolder).
#pragma once

#include <string>

// The entry's file: $XDG_CONFIG_HOME/autostart/<name, URL-encoded>.desktop.
std::wstring AutostartEntryPath(const std::wstring& name);

// Writes (or replaces) the autostart entry `name` whose Exec is `target`
// followed by `arguments` (split at white space), creating the autostart
// folder when missing. True when the entry was saved, or when the system
// needs none. Blocking; any thread.
bool WriteAutostartEntry(const std::wstring& name, const std::wstring& target,
                         const std::wstring& arguments);
