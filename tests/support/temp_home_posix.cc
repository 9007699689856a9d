/*
 * Creates the temporary home, points the environment at it and deletes it again. SetUpTempHome()
 * has to run first, as it stores the path that RemoveTempHome() reads.
 */
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_home.h"

namespace testsupport {

std::string& HomeStorage();

void SetUpTempHome() {
  // A writable array, because mkdtemp replaces the X's in place and returns this same buffer.
  char pattern[] = "/tmp/gwi-test-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  std::string home = made;
  HomeStorage() = home;
  const std::string runtime = home + "/.runtime";
  mkdir(runtime.c_str(), 0700);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  // An inherited value could still name a desktop folder outside the temporary home.
  unsetenv("XDG_DESKTOP_DIR");
}

void RemoveTempHome() {
  // An empty path means set-up stored nothing to delete; the variable keeps the folder whatever
  // its value.
  if (HomeStorage().empty() || getenv("GWI_KEEP_TEST_HOME") != nullptr) return;
  std::error_code ignored;
  std::filesystem::remove_all(HomeStorage(), ignored);
}

bool WriteFile(const std::string& path, const std::string& data) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace testsupport
