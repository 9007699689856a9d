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
  std::string path = TempHome() + "/" + prefix + "-" + std::to_string(counter++);
  std::filesystem::create_directories(std::filesystem::u8path(path));
  return path;
}

bool WriteFile(const std::string& path, const std::string& data) {
  std::error_code ignored;
  // Paths are UTF-8, also where the system's narrow calls take another code
  // page.
  const std::filesystem::path file = std::filesystem::u8path(path);
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace testsupport
