// Extracts one package with the installer's own extraction and prints the
// wall time and the process's peak resident memory.
// usage: extract_bench <package.zip> <output folder> [workers]
// (workers: as ExtractOptions takes it; 0, the default, is one per hardware
// thread, 1 extracts entry by entry in place)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../process_usage.h"
#include "package/package_extract.h"
#include "platform/native_path.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s <package.zip> <output folder> [workers]\n", argv[0]);
    return 2;
  }
  ExtractOptions options;
  if (argc == 4) options.workers = std::atoi(argv[3]);
  auto start = std::chrono::steady_clock::now();
  bool ok = ExtractPackageOnce(platform::FromNativePath(argv[1]), platform::FromNativePath(argv[2]),
                               options);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("ok=%d seconds=%.3f peak_rss_kib=%ld\n", ok ? 1 : 0, seconds,
              CurrentProcessUsage().peak_rss_kib);
  return ok ? 0 : 1;
}
