// The entry point of the programs that ask for administrator rights (the
// installer and the demo's uninstaller link with -e HardenedEntry, see
// WINDOWS_HARDENED_ENTRY in cmake/WindowsLibraries.cmake): the DLL search is
// narrowed to the system folder before the C runtime starts and before any
// constructor runs, then the runtime's own GUI entry takes over.
#include "platform/system_library_win.h"

extern "C" int WinMainCRTStartup(void);

extern "C" int HardenedEntry(void) {
  platform::RestrictLibrarySearchToSystemFolder();
  return WinMainCRTStartup();
}
