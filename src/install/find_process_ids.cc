/*
 * Takes one snapshot of the process table and keeps the ids that pass the name test and, if a path
 * is given, the canonical path test.
 */
#include "install/find_process_ids.h"

#include "platform/process_snapshot.h"

std::vector<uint32_t> FindProcessIds(const std::wstring& name, const std::wstring& path) {
  std::vector<uint32_t> ids;
  const std::wstring wanted_path = path.empty() ? path : platform::CanonicalPath(path);
  for (const platform::ProcessEntry& process : platform::SnapshotProcesses()) {
    if (process.id == 0 || process.executable_name != name) continue;
    if (!path.empty() && process.executable_path != wanted_path) continue;
    ids.push_back(process.id);
  }
  return ids;
}
