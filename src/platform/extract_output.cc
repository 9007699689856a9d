/*
 * Masks a stored Unix mode down to the permission bits that extraction may apply.
 */
#include "platform/extract_output.h"

namespace platform {

unsigned SafeExtractMode(unsigned stored_mode, bool is_folder) {
  constexpr unsigned kOthersWrite = 0002u;
  constexpr unsigned kOwnerAll = 0700u;
  unsigned mode = stored_mode & 0777u;
  // Tested after masking, so 04000 alone also gets the default.
  if (mode == 0) return is_folder ? 0755u : 0644u;
  mode &= ~kOthersWrite;
  if (is_folder) mode |= kOwnerAll;
  return mode;
}

}  // namespace platform
