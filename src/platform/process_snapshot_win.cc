#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <algorithm>
#include <vector>

#include "platform/process_snapshot.h"
#include "platform/windows_text.h"

namespace platform {
namespace {

// The full path of the process's main executable; empty when the process
// cannot be opened (another user's, a protected one) or has ended. The
// limited query right is enough, also for elevated processes.
std::wstring ImagePath(DWORD id) {
  ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  if (!process.valid()) return std::wstring();
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD size = static_cast<DWORD>(buffer.size());
    if (QueryFullProcessImageNameW(process.get(), 0, buffer.data(), &size)) {
      return std::wstring(buffer.data(), size);
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || buffer.size() >= 32768) {
      return std::wstring();
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::vector<ProcessEntry> SnapshotProcesses(bool* ok) {
  std::vector<ProcessEntry> processes;
  ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (ok) *ok = snapshot.valid();
  if (!snapshot.valid()) return processes;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    ProcessEntry process;
    process.id = entry.th32ProcessID;
    process.executable_name = entry.szExeFile;
    process.executable_path = ImagePath(entry.th32ProcessID);
    if (process.executable_path.empty()) continue;
    processes.push_back(process);
  }
  std::sort(processes.begin(), processes.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.id < b.id; });
  return processes;
}

std::wstring CanonicalPath(const std::wstring& path) {
  // Relative paths, "." and ".." and "/" become a full "\" path; the case
  // stays as written, as the system keeps a running program's path.
  if (path.empty()) return path;
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::vector<wchar_t> buffer(size);
  size = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  if (size == 0 || size >= buffer.size()) return path;
  return std::wstring(buffer.data(), size);
}

}  // namespace platform
