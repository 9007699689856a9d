#include "run_record.h"

#include <fcntl.h>
#include <unistd.h>

namespace demo {
namespace {

std::string Escape(const std::string& value) {
  std::string escaped;
  for (char c : value) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

}  // namespace

std::string FormatRunRecord(const std::string& utc_time, long pid, const std::string& cwd,
                            const std::vector<std::string>& arguments) {
  std::string block = "run " + utc_time + " pid " + std::to_string(pid) + "\n";
  block += "cwd " + Escape(cwd) + "\n";
  for (const std::string& argument : arguments) block += "arg " + Escape(argument) + "\n";
  block += "end\n";
  return block;
}

bool AppendRunRecord(const std::string& folder, const std::string& block) {
  const std::string path = folder + "/" + kRunRecordFile;
  // One write of the whole block with O_APPEND: two launchers started at
  // once never interleave their lines.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const ssize_t written = write(fd, block.data(), block.size());
  const bool closed = close(fd) == 0;
  return written == static_cast<ssize_t>(block.size()) && closed;
}

}  // namespace demo
