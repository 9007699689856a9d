// SHA-256 of a downloaded package, checked before anything of it is run.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "net/url_downloader.h"
#include "platform/digest.h"

// A running SHA-256. As the downloader's content observer it
// digests the package while the file is written, so checking it needs no
// second pass over the file. One thread at a time.
class PackageDigest : public UrlDownloader::ContentObserver {
 public:
  PackageDigest();
  // Starts again from an empty input.
  void OnRestart() override;
  void OnContent(const char* data, size_t size) override;
  // True when `expected` is 64 hexadecimal digits (either case) and equals
  // the digest of everything seen since the last restart. False when it is
  // not such a digest, or when the digest could not be computed.
  bool Matches(const std::string& expected) const;

 private:
  platform::Digest digest_{platform::DigestKind::kSha256};
};
