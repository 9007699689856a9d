// What a downloaded package must show before any of it is placed: the
// SHA-256 the package-info reply named, if it named one, and, when the
// installer was built with the operator's public key ("package_key" in
// config.ini), the operator's signature from the reply ("signature"). The
// key lives in the executable; the service and the download host only pass
// the signature on, so neither can hand out a package of its own.
//
// Both checks use the digest the download computes while the package is
// written (FileFollowingDigest): the package is never read a second time.
//
// A plain value. Accepts() is called on the thread that reports the
// download's content, as FileFollowingDigest::Matches is.
#pragma once

#include <string>

#include "install/package_info.h"

class FileFollowingDigest;

class PackageTrust {
 public:
  PackageTrust() = default;
  // `package_key`: config.ini's value, base64 of the DER SubjectPublicKeyInfo
  // of a P-256 key; empty for none. A key that does not decode to one still
  // counts as a key: then no package is accepted.
  explicit PackageTrust(const std::string& package_key);

  // Takes "sha256" and "signature" from the reply; what an earlier reply
  // gave is dropped.
  void SetReply(const PackageInfo& info);

  // The reply's digest text as sent; empty when it named none.
  const std::string& sha256() const { return sha256_; }

  // True when the package must be digested: the reply named a digest, or
  // the installer has a key.
  bool NeedsDigest() const { return has_sha256_ || has_key_; }

  // True when the package `digest` follows may be placed: its SHA-256 equals
  // the reply's (when it named one), and, with a key, the reply's signature
  // (base64 of a DER ECDSA-with-SHA-256 signature) is one the key verifies
  // for that SHA-256. A missing, malformed or foreign signature, or a digest
  // that could not be computed, is false. Waits for the digest.
  bool Accepts(FileFollowingDigest* digest) const;

 private:
  bool has_key_ = false;
  std::string key_;  // DER; empty when the text did not decode
  bool has_sha256_ = false;
  std::string sha256_;
  bool has_signature_ = false;
  std::string signature_;  // as sent (base64)
};
