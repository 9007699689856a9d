/*
 * Runs one block through a temporary Digest, whose failure surfaces as an empty string.
 */
#include "platform/digest.h"

namespace platform {

std::string HexDigestOf(DigestKind kind, const void* data, std::size_t size) {
  Digest digest(kind);
  digest.Update(data, size);
  return digest.HexDigest();
}

}  // namespace platform
