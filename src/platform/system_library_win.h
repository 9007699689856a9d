// Where a program that runs with administrator rights takes its DLLs from.
// Included by Windows-only files.
//
// Such a program is started from wherever the user keeps downloads, and
// Windows looks for every DLL that is not a KnownDLL in the program's own
// folder first: a file dropped beside it would run with the program's rights.
// So the programs import only KnownDLLs statically (scripts/
// check-windows-imports refuses any other), link every other system DLL
// delay-loaded (cmake/DelayImports.cmake), and start through
// HardenedEntry (hardened_entry_win.cc), which calls
// RestrictLibrarySearchToSystemFolder before the C runtime starts.
#pragma once

// clang-format off
// <windows.h> comes before the headers that build on it.
#include <windows.h>
// clang-format on

namespace platform {

// From here on, every DLL the process loads by a bare name, ours and those
// the system's own DLLs load (common controls, GDI+, the TLS provider), is
// taken from the system folder only: the program's folder, the current
// folder and PATH are no longer searched. Delay-loaded DLLs go through
// LoadSystemLibrary. Call it first, on the main thread, before any other
// thread runs; calling it again does nothing more.
void RestrictLibrarySearchToSystemFolder();

// The system DLL `name` (a bare file name such as L"winhttp.dll"), loaded
// from the system folder and nowhere else, whatever the process's search
// settings. Null when it is not there.
HMODULE LoadSystemLibrary(const wchar_t* name);

}  // namespace platform
