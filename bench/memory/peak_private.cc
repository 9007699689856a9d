// Runs a command as a child and measures the peak of the child's own memory,
// as a drop-in for `/usr/bin/time -o OUTFILE -f "%e %M" COMMAND...`: the child
// gets our standard input, output and error, and we exit with its status (128
// + the signal when a signal ended it, as time does).
//
//   peak_private OUTFILE -- COMMAND [ARG...]
//
// OUTFILE gets one line: "<wall seconds> <peak own KiB> <peak Rss KiB>".
//
// Own memory is Private_Dirty + SwapPss of /proc/<pid>/smaps_rollup: the pages
// this process wrote and no other process maps (heap, stacks, the copied-on-
// write data and relocations of its libraries), and those of its pages that
// went to swap. Private_Clean is left out: it is file pages (program and
// library code) that only this process happens to map at the moment, page
// cache that the kernel can drop and that another program's use of the same
// library would turn into Shared_Clean. Anonymous memory is not clean here
// unless it was swapped in again; once swapped out it counts in SwapPss. Rss
// (shared library pages included) is the kernel's own peak, ru_maxrss of
// wait4, as time's %M.
//
// The rollup is read until the child ends, every 10 ms, or every 20 times the
// processor time the last reading took if that is longer: for a reading the
// kernel walks the child's page tables under its memory map lock (0.4 ms for
// the idle installer, 7 ms at 1 GiB resident), and the sampler must not take
// more than a twentieth of a core from what it measures. A peak shorter than
// the interval, or in the last moment before the exit, can be missed. Only the
// child's address space counts, not those of programs it starts; an exec
// (Wine's loader starts itself again) keeps the pid and is followed, because
// the file is opened afresh for every reading (an open rollup stays bound to
// the address space it was opened on).
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

constexpr int kSampleMs = 10;
constexpr int kCostShare = 20;

// The value in KiB of the line "NAME:   value kB" in TEXT, 0 when missing.
long Field(const char* text, const char* name) {
  const char* line = std::strstr(text, name);
  return line == nullptr ? 0 : std::strtol(line + std::strlen(name), nullptr, 10);
}

// Private_Dirty + SwapPss in KiB from the rollup at ROLLUP_PATH; 0 when the
// process is gone (or its address space torn down: a zombie's reads empty).
long OwnKib(const std::string& rollup_path) {
  int fd = open(rollup_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[4096];
  ssize_t size = read(fd, text, sizeof(text) - 1);
  close(fd);
  if (size <= 0) return 0;
  text[size] = '\0';
  return Field(text, "\nPrivate_Dirty:") + Field(text, "\nSwapPss:");
}

// The processor time this thread has taken, in milliseconds: what a reading
// costs, without the time others had the processor meanwhile.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
    std::fprintf(stderr, "usage: %s OUTFILE -- COMMAND [ARG...]\n", argv[0]);
    return 2;
  }
  FILE* out = std::fopen(argv[1], "we");
  if (out == nullptr) {
    std::fprintf(stderr, "peak_private: %s: %s\n", argv[1], std::strerror(errno));
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int error = posix_spawnp(&pid, argv[3], nullptr, nullptr, argv + 3, environ);
  if (error != 0) {
    std::fprintf(stderr, "peak_private: cannot run %s: %s\n", argv[3], std::strerror(error));
    return error == ENOENT ? 127 : 126;
  }
  // As time: an interrupt from the terminal reaches the child, which decides;
  // we wait for it and report.
  signal(SIGINT, SIG_IGN);
  signal(SIGQUIT, SIG_IGN);
  // Readable when the child has ended: the wait between samples ends with it.
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  const std::string rollup_path = "/proc/" + std::to_string(pid) + "/smaps_rollup";
  long peak_own = 0;
  int status = 0;
  rusage usage{};
  for (;;) {
    const double cpu_before = ThreadCpuMs();
    peak_own = std::max(peak_own, OwnKib(rollup_path));
    const int wait_ms =
        std::max(kSampleMs, static_cast<int>((ThreadCpuMs() - cpu_before) * kCostShare));
    pid_t ended = wait4(pid, &status, WNOHANG, &usage);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) {
      std::fprintf(stderr, "peak_private: wait4: %s\n", std::strerror(errno));
      return 2;
    }
    if (pidfd >= 0) {
      pollfd ready{pidfd, POLLIN, 0};
      poll(&ready, 1, wait_ms);
    } else {
      usleep(wait_ms * 1000);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(out, "%.2f %ld %ld\n", seconds, peak_own, usage.ru_maxrss);
  if (std::fclose(out) != 0) {
    std::fprintf(stderr, "peak_private: %s: %s\n", argv[1], std::strerror(errno));
    return 2;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
