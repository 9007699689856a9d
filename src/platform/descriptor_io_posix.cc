/*
 * Repeats read and write until the whole transfer is done. Nothing is rolled back on failure:
 * bytes already moved stay in the file or in the output string.
 */
#include <unistd.h>

#include <cerrno>

#include "platform/descriptor_io.h"

namespace platform {

bool WriteAllToDescriptor(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // After a short write of 100 out of 250 bytes, the next pass sends the remaining 150.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ReadAllFromDescriptor(int fd, std::string* out) {
  char chunk[16384];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof(chunk));
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out->append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace platform
