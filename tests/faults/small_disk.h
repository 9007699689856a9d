// A small memory file system (tmpfs) of a fixed size, mounted for one test
// at a fresh folder below the temporary HOME, so that writes there run out
// of space without touching any real disk.
//
// Mounting needs root (and a kernel that lets this process mount); when it
// fails, ok() is false and error() says why, for GTEST_SKIP. The file
// system is unmounted (lazily, so that open files do not stop it) and its
// folder removed when the object goes away.
#pragma once

#include <cstdint>
#include <string>

namespace faults {

class SmallDisk {
 public:
  explicit SmallDisk(uint64_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool ok() const { return mounted_; }
  const std::string& error() const { return error_; }
  // The mount point (no trailing "/").
  const std::string& path() const { return path_; }
  // Bytes still free for an unprivileged writer.
  uint64_t FreeBytes() const;

 private:
  std::string path_;
  std::string error_;
  bool mounted_ = false;
};

}  // namespace faults
