// SHA-256 through the SHA extensions of x86 processors (most made since
// 2017), where the processor has them.
//
// Windows' own SHA-256 (CNG) is a plain loop in C under Wine and on older
// Windows: about 250 MB/s here, slower than the network and the disk it
// checks. The extensions make it about 2 GB/s. The digest itself is the
// standard one; the system's cryptography stays the way where they are
// missing.
//
// Thread: one object is used by one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

class Sha256Instructions {
 public:
  // True when this processor has the instructions (and this build can use
  // them: x86 and x86-64 only).
  static bool Available();

  Sha256Instructions() { Reset(); }

  // Starts again from an empty input.
  void Reset();

  // Call only when Available().
  void Update(const void* data, std::size_t size);

  // The digest of the input so far; the running digest goes on unchanged.
  std::array<unsigned char, 32> Digest() const;

 private:
  std::uint32_t state_[8];
  unsigned char buffer_[64];
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // bytes
};

}  // namespace platform
