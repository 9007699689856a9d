// Message digests: MD5 (the client id) and SHA-256 (the package digest, the
// hashed instance names), through the system's cryptography (OpenSSL's EVP
// on POSIX, CNG on Windows), except SHA-256 on Windows where the processor
// has SHA instructions (sha256_instructions.h). Nothing else in the program
// includes OpenSSL or CNG.
//
// Thread: a Digest object is used by one thread at a time; different
// objects are independent.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

enum class DigestKind { kMd5, kSha256 };

// A running digest over everything given to Update since construction or
// the last Reset.
class Digest {
 public:
  explicit Digest(DigestKind kind);
  ~Digest();
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;

  // Starts again from an empty input.
  void Reset();

  void Update(const void* data, std::size_t size);

  // Lower-case hexadecimal digest of the input so far; the running digest
  // goes on unchanged. Empty when the system failed to compute it at any
  // point since the last Reset.
  std::string HexDigest() const;

 private:
  struct State;
  DigestKind kind_;
  std::unique_ptr<State> state_;
};

// Lower-case hexadecimal digest of one block; empty on failure.
std::string HexDigestOf(DigestKind kind, const void* data, std::size_t size);

}  // namespace platform
