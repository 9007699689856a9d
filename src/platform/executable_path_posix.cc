/*
 * Reads the target of /proc/self/exe and converts it to wide text.
 */
#include <limits.h>
#include <unistd.h>

#include "platform/executable_path.h"
#include "platform/native_path.h"

namespace platform {

std::wstring ExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
  // readlink truncates silently, so a result that fills the buffer counts as failure.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof(buffer)) return std::wstring();
  return FromNativePath(std::string(buffer, static_cast<size_t>(length)));
}

}  // namespace platform
