/*
 * Decides whether a package may be placed, from the reply's SHA-256 and the operator's signature.
 * The constructor fixes the key, SetReply replaces what the reply gave, and Accepts tests the
 * digest first and the signature after it.
 */
#include "install/package_trust.h"

#include "install/package_digest.h"
#include "platform/signature.h"
#include "util/base64.h"

namespace {

// The bytes of a lower-case hexadecimal digest.
std::string DigestBytes(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    // Two digits make one byte: "4f" gives 4 << 4 | 15, which is 79.
    bytes.push_back(static_cast<char>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  }
  return bytes;
}

}  // namespace

PackageTrust::PackageTrust(const std::string& package_key) : has_key_(!package_key.empty()) {
  if (has_key_ && !DecodeBase64(package_key, &key_)) key_.clear();
}

void PackageTrust::SetReply(const PackageInfo& info) {
  has_sha256_ = info.has_sha256;
  sha256_ = info.has_sha256 ? info.sha256 : std::string();
  has_signature_ = info.has_signature;
  signature_ = info.has_signature ? info.signature : std::string();
}

bool PackageTrust::Accepts(FileFollowingDigest* digest) const {
  if (digest == nullptr) return !NeedsDigest();
  if (has_sha256_ && !digest->Matches(sha256_)) return false;
  if (!has_key_) return true;
  std::string signature;
  if (key_.empty() || !has_signature_ || !DecodeBase64(signature_, &signature)) return false;
  const std::string hex = digest->WaitForHexDigest();
  // The digest is empty when the file could not be read back; requiring 64 digits refuses that
  // before any signature is verified.
  return hex.size() == 2 * platform::kSha256Size &&
         platform::VerifyP256Signature(key_, DigestBytes(hex), signature);
}
