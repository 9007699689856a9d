#include <fcntl.h>
#include <unistd.h>

#include "run_record.h"

namespace demo {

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
