// The benchmark programs' own figures: peak resident memory and CPU time of
// the process so far, on Linux and on Windows alike.
#pragma once

#ifdef _WIN32
#include <windows.h>
// psapi.h after windows.h
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

struct ProcessUsage {
  long peak_rss_kib = 0;
  double user_seconds = 0;
  double system_seconds = 0;
};

inline ProcessUsage CurrentProcessUsage() {
  ProcessUsage usage;
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS memory{};
  if (::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof(memory))) {
    usage.peak_rss_kib = static_cast<long>(memory.PeakWorkingSetSize / 1024);
  }
  FILETIME created, exited, kernel, user;
  if (::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) {
    auto seconds = [](const FILETIME& t) {
      return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    usage.user_seconds = seconds(user);
    usage.system_seconds = seconds(kernel);
  }
#else
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  usage.peak_rss_kib = self.ru_maxrss;
  usage.user_seconds = self.ru_utime.tv_sec + self.ru_utime.tv_usec / 1e6;
  usage.system_seconds = self.ru_stime.tv_sec + self.ru_stime.tv_usec / 1e6;
#endif
  return usage;
}
