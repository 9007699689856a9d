/*
 * Computes a package's SHA-256 either from bytes handed in directly or from the file read back on
 * the follower's thread. The second way uses the first as its running hash, fed by Follow and
 * cleared by Forget, so both end in the same comparison. Its results are read only through
 * WhenCaughtUp, because digest_ and failed_ belong to that thread.
 */
#include "install/package_digest.h"

#include <algorithm>
#include <vector>

namespace {

// The file is read back in pieces that stay in the processor's cache while
// they are hashed.
constexpr std::size_t kReadBackSize = 256 * 1024;

bool IsHexDigest(const std::string& text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

}  // namespace

PackageDigest::PackageDigest() = default;

void PackageDigest::OnRestart() { digest_.Reset(); }

void PackageDigest::OnContent(const char* data, size_t size) { digest_.Update(data, size); }

bool PackageDigest::Matches(const std::string& expected) const {
  if (!IsHexDigest(expected)) return false;
  const std::string actual = digest_.HexDigest();
  if (actual.size() != expected.size()) return false;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    char c = expected[i];
    // The computed digest is lower case, so an upper-case digit is folded first: 'B' is compared
    // as 'b'.
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (c != actual[i]) return false;
  }
  return true;
}

FileFollowingDigest::FileFollowingDigest(std::string path) : follower_(std::move(path), this) {
  follower_.Start();
}

// Stopped before any member is destroyed, because Follow and Forget work on digest_ and failed_.
FileFollowingDigest::~FileFollowingDigest() { follower_.Stop(); }

bool FileFollowingDigest::Matches(const std::string& expected) {
  return follower_.WhenCaughtUp(FileFollower::CaughtUp::kEverything,
                                [&] { return !failed_ && digest_.Matches(expected); });
}

std::string FileFollowingDigest::WaitForHexDigest() {
  return follower_.WhenCaughtUp(FileFollower::CaughtUp::kEverything,
                                [&] { return failed_ ? std::string() : digest_.HexDigest(); });
}

void FileFollowingDigest::Follow(FileFollower* file) {
  std::vector<char> buffer(kReadBackSize);
  for (uint64_t offset = 0;;) {
    const int64_t read = file->ReadAt(offset, buffer.data(), buffer.size());
    // Zero ends the pass normally; a negative result sets failed_, which withholds the digest.
    if (read <= 0) {
      failed_ = read < 0;
      return;
    }
    digest_.OnContent(buffer.data(), static_cast<std::size_t>(read));
    offset += static_cast<uint64_t>(read);
  }
}

void FileFollowingDigest::Forget() {
  digest_.OnRestart();
  failed_ = false;
}
