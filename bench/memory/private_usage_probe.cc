// Windows counterpart of peak_private: runs a command as a child with our
// standard handles, samples its memory counters every 10 ms until it ends and
// exits with its exit code.
//
//   private_usage_probe.exe OUTFILE COMMAND [ARG...]
//
// OUTFILE gets one line: "<wall seconds> <peak private KiB> <peak working set
// KiB>". On Windows the private figure is the process's private commit charge
// (PrivateUsage, the same as PagefileUsage; committed pages count whether
// touched or not) and every sample reads the kernel's own peak of it,
// PeakPagefileUsage, so only a rise after the last sample can be missed (the
// counters are read once more after the exit; not verified that Windows
// keeps them). Wine 8.0 leaves PrivateUsage 0 in GetProcessMemoryInfo and
// reports as PagefileUsage the resident anonymous memory and swap of the Unix
// process (RssAnon + VmSwap of /proc/<pid>/status), with no peak of its own
// and zeros once the process has ended: there the figure is the largest
// sample, and a peak shorter than a sample interval, or just before the exit,
// can be missed. Under Wine, give both paths as Windows paths (Z:/... for a
// Unix path).
#include <windows.h>
// psapi.h after windows.h
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr DWORD kSampleMs = 10;

// ARG quoted for a command line, so that the child's C runtime (or
// CommandLineToArgvW) reads it back unchanged: backslashes are literal except
// before a double quote, where they and the quote are escaped.
std::wstring Quote(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    quoted += c;
    backslashes = 0;
  }
  // Before the closing quote too.
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

struct Peaks {
  ULONGLONG private_bytes = 0;
  ULONGLONG working_set_bytes = 0;
};

void Sample(HANDLE process, Peaks* peaks) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof(counters))) {
    return;
  }
  peaks->private_bytes = std::max<ULONGLONG>({peaks->private_bytes, counters.PrivateUsage,
                                              counters.PagefileUsage, counters.PeakPagefileUsage});
  peaks->working_set_bytes = std::max<ULONGLONG>(
      {peaks->working_set_bytes, counters.WorkingSetSize, counters.PeakWorkingSetSize});
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fwprintf(stderr, L"usage: %ls OUTFILE COMMAND [ARG...]\n", argv[0]);
    return 2;
  }
  // Not inherited by the child (no security attributes).
  HANDLE out = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    std::fwprintf(stderr, L"private_usage_probe: cannot write %ls (error %lu)\n", argv[1],
                  GetLastError());
    return 2;
  }
  std::wstring command_line = Quote(argv[2]);
  for (int i = 3; i < argc; ++i) command_line += L" " + Quote(argv[i]);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child{};
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(nullptr, &command_line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &child)) {
    std::fwprintf(stderr, L"private_usage_probe: cannot run %ls (error %lu)\n", argv[2],
                  GetLastError());
    return 127;
  }
  CloseHandle(child.hThread);
  Peaks peaks;
  do {
    Sample(child.hProcess, &peaks);
  } while (WaitForSingleObject(child.hProcess, kSampleMs) == WAIT_TIMEOUT);
  QueryPerformanceCounter(&end);
  Sample(child.hProcess, &peaks);
  DWORD exit_code = 0;
  GetExitCodeProcess(child.hProcess, &exit_code);

  char line[96];
  const int length =
      std::snprintf(line, sizeof(line), "%.2f %llu %llu\n",
                    static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart,
                    peaks.private_bytes / 1024, peaks.working_set_bytes / 1024);
  DWORD written = 0;
  if (!WriteFile(out, line, static_cast<DWORD>(length), &written, nullptr) || !CloseHandle(out)) {
    std::fwprintf(stderr, L"private_usage_probe: cannot write %ls\n", argv[1]);
    return 2;
  }
  return static_cast<int>(exit_code);
}
