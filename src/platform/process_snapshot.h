// The running processes, as the running-game check needs them.
//
// Thread: any. Blocking reads of /proc; a process may end while it is read,
// which simply leaves it out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ProcessEntry {
  uint32_t id = 0;
  // The file name of the process's main executable, without its folder.
  std::wstring executable_name;
  // The executable's full canonical path (symbolic links resolved). A file
  // deleted or replaced while the process runs keeps the path it had.
  std::wstring executable_path;
};

// Every process whose executable can be read (processes of other users
// usually cannot), in ascending id order. `ok` (when given) is false when
// the process list itself cannot be read.
std::vector<ProcessEntry> SnapshotProcesses(bool* ok = nullptr);

// `path` with every symbolic link and "." or ".." component resolved, for
// comparing with ProcessEntry::executable_path. When the path does not
// exist, the longest existing leading folder is resolved and the rest kept
// as given; a relative path is taken from the current folder.
std::wstring CanonicalPath(const std::wstring& path);

}  // namespace platform
