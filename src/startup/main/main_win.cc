// The installer executable on Windows: a GUI program with a wide entry
// point. Everything happens in RunInstaller; the command line is ignored.
// clang-format off
// <windows.h> comes before the headers that build on it.
#include <windows.h>
// clang-format on

#include "startup/entry.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunInstaller(); }
