/*
 * Lists processes by walking the numeric entries of /proc and following the exe link of each, and
 * resolves paths with realpath, so that the two results can be compared as text. An entry that
 * fails at any step is skipped, while a failing opendir is what clears ok. Paths are handled as
 * native bytes and become wide strings for the result.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/native_path.h"
#include "platform/process_snapshot.h"

namespace platform {
namespace {

// The target of /proc/<pid>/exe; empty when it cannot be read.
std::string ReadExeLink(const std::string& pid) {
  std::string link = "/proc/" + pid + "/exe";
  std::string target(PATH_MAX, '\0');
  ssize_t size = readlink(link.c_str(), target.data(), target.size());
  // readlink cuts a long target silently, so a result that fills the whole buffer may be
  // incomplete and counts as unreadable.
  if (size <= 0 || static_cast<std::size_t>(size) >= target.size()) return std::string();
  target.resize(static_cast<std::size_t>(size));
  // A program whose file was deleted or replaced while it runs shows as
  // "<path> (deleted)"; the file it runs then has no links left.
  static const std::string kDeleted = " (deleted)";
  struct stat running;
  // The suffix alone proves nothing, since a file may really be named "x (deleted)". stat follows
  // the link to the running file itself, and a link count of 0 settles it.
  if (target.size() > kDeleted.size() &&
      target.compare(target.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0 &&
      stat(link.c_str(), &running) == 0 && running.st_nlink == 0) {
    target.resize(target.size() - kDeleted.size());
  }
  return target;
}

bool IsProcessId(const char* name, uint32_t* id) {
  if (*name == '\0') return false;
  uint64_t value = 0;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + static_cast<uint64_t>(*p - '0');
    // Tested after each digit, so the 64-bit value cannot wrap however long the name is;
    // "4294967296" is refused here.
    if (value > UINT32_MAX) return false;
  }
  *id = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

std::vector<ProcessEntry> SnapshotProcesses(bool* ok) {
  std::vector<ProcessEntry> processes;
  DIR* proc = opendir("/proc");
  if (ok) *ok = proc != nullptr;
  if (proc == nullptr) return processes;
  while (struct dirent* entry = readdir(proc)) {
    uint32_t id = 0;
    if (!IsProcessId(entry->d_name, &id)) continue;
    std::string target = ReadExeLink(entry->d_name);
    if (target.empty() || target[0] != '/') continue;
    ProcessEntry process;
    process.id = id;
    process.executable_path = FromNativePath(target);
    // The check for a leading slash guarantees that rfind finds one: "/usr/bin/foo" gives "foo".
    process.executable_name = FromNativePath(target.substr(target.rfind('/') + 1));
    processes.push_back(process);
  }
  closedir(proc);
  std::sort(processes.begin(), processes.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.id < b.id; });
  return processes;
}

std::wstring CanonicalPath(const std::wstring& path) {
  std::string native = ToNativePath(path);
  if (native.empty()) return path;
  if (native[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof(cwd)) == nullptr) return path;
    native = std::string(cwd) + "/" + native;
  }
  // Resolve the longest existing prefix and keep the rest as it stands.
  std::string rest;
  std::string head = native;
  for (;;) {
    if (char* resolved = realpath(head.c_str(), nullptr)) {
      std::string result = resolved;
      free(resolved);
      if (!rest.empty()) result += (result == "/" ? "" : "/") + rest;
      return FromNativePath(result);
    }
    std::size_t slash = head.find_last_of('/');
    if (slash == std::string::npos || head == "/") return path;
    std::string last = head.substr(slash + 1);
    // With /a/link pointing to /a/real and no x in it, "/a/link/x/y" fails twice while rest grows
    // to "y" and then "x/y"; the head "/a/link" then resolves and the result is "/a/real/x/y". A
    // ".." that lands in rest stays unresolved.
    rest = rest.empty() ? last : last + "/" + rest;
    head = slash == 0 ? "/" : head.substr(0, slash);
  }
}

}  // namespace platform
