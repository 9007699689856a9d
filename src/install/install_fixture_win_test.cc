// The Windows part of the installation tests' fixture: what makes a
// launcher startable here.
#include <windows.h>

#include "install/install_fixture_test.h"

namespace installtest {

bool IsStartableProgram(const std::string& path) {
  // Any file can be started on Windows: it must exist and not be a folder.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace installtest
