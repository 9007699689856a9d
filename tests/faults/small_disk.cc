/*
 * Mounts a size-limited tmpfs on a fresh folder and takes both away again in the destructor. A
 * failed mount does not throw: mounted_ stays false, error_ keeps the reason, and only the folder
 * is removed.
 */
#include "small_disk.h"

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/support/temp_home.h"

namespace faults {

SmallDisk::SmallDisk(uint64_t bytes) : path_(testsupport::MakeTempDir("small-disk")) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (geteuid() != 0) {
    error_ = "mounting a small tmpfs needs root";
  } else if (mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    error_ = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
  } else {
    mounted_ = true;
  }
}

SmallDisk::~SmallDisk() {
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  rmdir(path_.c_str());
}

uint64_t SmallDisk::FreeBytes() const {
  struct statvfs info;
  if (statvfs(path_.c_str(), &info) != 0) return 0;
  // f_bavail counts blocks of f_frsize bytes: 256 blocks of 4096 make 1 MiB.
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace faults
