/*
 * Holds the path of the temporary home and hands out numbered folders below it.
 */
#include "tests/support/temp_home.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

std::string& HomeStorage() {
  static std::string home;
  return home;
}

const std::string& TempHome() { return HomeStorage(); }

std::string MakeTempDir(const std::string& prefix) {
  static std::atomic<int> counter{0};
  // The counter is shared by all prefixes: "a" and then "b" give "a-0" and "b-1".
  std::string path = TempHome() + "/" + prefix + "-" + std::to_string(counter++);
  std::filesystem::create_directories(std::filesystem::u8path(path));
  return path;
}

}  // namespace testsupport
