// Downloads one URL into one file with UrlDownloader and prints
// "<bytes> <seconds> <peak RSS KiB>"; exit status 1 when the download fails.
//   download_bench_client [--ca <PEM file>] <url> <file> [inline|follow]
// --ca: the only certificate authority trusted for HTTPS (the benchmark's
// own server).
// With a third argument the file's SHA-256 is taken as the installer takes
// it: "inline" on the transfer thread (PackageDigest as the content
// observer), "follow" read back from the file by a thread of its own
// (FileFollowingDigest); the line then ends with the seconds until the
// digest was complete and the process's user and system CPU seconds.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "../process_usage.h"
#include "install/package_digest.h"
#include "net/transfer_security.h"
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
  if (argc > 2 && std::strcmp(argv[1], "--ca") == 0) {
    net::SetTrustedCaFileForTesting(argv[2]);
    // The rest as without the option; argv[0] stays the program's name.
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  const char* digest_kind = argc == 4 ? argv[3] : "";
  if ((argc != 3 && argc != 4) || (argc == 4 && std::strcmp(digest_kind, "inline") != 0 &&
                                   std::strcmp(digest_kind, "follow") != 0)) {
    std::fprintf(stderr, "usage: %s [--ca <PEM file>] <url> <file> [inline|follow]\n", argv[0]);
    return 2;
  }
  const std::wstring url = platform::FromNativePath(argv[1]);
  const std::wstring file = platform::FromNativePath(argv[2]);
  IgnoringDelegate delegate;
  UrlDownloader downloader;
  if (!downloader.Prepare(&delegate, 0.8, 2)) return 1;
  PackageDigest inline_digest;
  std::unique_ptr<FileFollowingDigest> following;
  if (std::strcmp(digest_kind, "inline") == 0) downloader.SetContentObserver(&inline_digest);
  if (std::strcmp(digest_kind, "follow") == 0) {
    following = std::make_unique<FileFollowingDigest>(argv[2]);
    downloader.SetContentObserver(following.get());
  }
  auto start = std::chrono::steady_clock::now();
  bool ok = downloader.Download(url, file);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Any digest of 64 digits: only the time to complete it counts here.
  const std::string any(64, '0');
  if (following) following->Matches(any);
  if (argc == 4) inline_digest.Matches(any);
  double digested = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const ProcessUsage usage = CurrentProcessUsage();
  std::printf("%lld %.6f %ld", static_cast<long long>(GetFileSizeBytes(file)), seconds,
              usage.peak_rss_kib);
  if (argc == 4) {
    std::printf(" %.6f %.3f %.3f", digested, usage.user_seconds, usage.system_seconds);
  }
  std::printf("\n");
  return ok ? 0 : 1;
}
