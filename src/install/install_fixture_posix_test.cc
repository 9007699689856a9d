// The POSIX part of the installation tests' fixture: what makes a launcher
// startable here.
#include <sys/stat.h>

#include "install/install_fixture_test.h"

namespace installtest {

bool IsStartableProgram(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) != 0;
}

}  // namespace installtest
