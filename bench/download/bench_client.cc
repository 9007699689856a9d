// Downloads one URL into one file with UrlDownloader and prints
// "<bytes> <seconds> <peak RSS KiB>"; exit status 1 when the download fails.
//   download_bench_client <url> <file>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "net/url_downloader.h"
#include "platform/native_path.h"
#include "util/path_utils.h"

namespace {

// Takes the reports as the install controller would, doing nothing with them.
class IgnoringDelegate : public UrlDownloader::Delegate {
 public:
  void OnSpeed(const double*) override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <url> <file>\n", argv[0]);
    return 2;
  }
  const std::wstring url = platform::FromNativePath(argv[1]);
  const std::wstring file = platform::FromNativePath(argv[2]);
  IgnoringDelegate delegate;
  UrlDownloader downloader;
  if (!downloader.Prepare(&delegate, 0.8, 2)) return 1;
  auto start = std::chrono::steady_clock::now();
  bool ok = downloader.Download(url, file);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%lld %.6f %ld\n", static_cast<long long>(GetFileSizeBytes(file)), seconds,
              usage.ru_maxrss);
  return ok ? 0 : 1;
}
