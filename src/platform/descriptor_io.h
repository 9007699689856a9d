// Whole-buffer reads and writes on POSIX file descriptors, retrying after
// interruptions and short transfers. Used by the platform layer's own files.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Writes all `size` bytes to `fd`. False on a write error.
bool WriteAllToDescriptor(int fd, const char* data, std::size_t size);

// Appends everything up to the end of file of `fd` to `out`. False on a read
// error.
bool ReadAllFromDescriptor(int fd, std::string* out);

}  // namespace platform
