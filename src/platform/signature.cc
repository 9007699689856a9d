#include "platform/signature.h"

namespace platform {
namespace {

// SEQUENCE { SEQUENCE { OID id-ecPublicKey, OID prime256v1 }, BIT STRING
// of 66 bytes: no unused bits, 0x04 (uncompressed), x, y }.
constexpr unsigned char kP256KeyPrefix[] = {0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86, 0x48,
                                            0xce, 0x3d, 0x02, 0x01, 0x06, 0x08, 0x2a, 0x86, 0x48,
                                            0xce, 0x3d, 0x03, 0x01, 0x07, 0x03, 0x42, 0x00, 0x04};
constexpr std::size_t kCoordinateSize = 32;

// Reads one DER INTEGER at `*at` into 32 big-endian bytes appended to
// `*out`; false unless it is minimal, positive, non-zero and fits.
bool ReadInteger(const std::string& der, std::size_t* at, std::string* out) {
  const std::size_t start = *at;
  if (der.size() - start < 2 || static_cast<unsigned char>(der[start]) != 0x02) return false;
  const std::size_t length = static_cast<unsigned char>(der[start + 1]);
  if (length == 0 || length > kCoordinateSize + 1 || der.size() - start - 2 < length) return false;
  const unsigned char* value = reinterpret_cast<const unsigned char*>(der.data()) + start + 2;
  if (value[0] & 0x80) return false;                                    // negative
  if (length > 1 && value[0] == 0 && !(value[1] & 0x80)) return false;  // not minimal
  // A lone zero byte is the value 0, which is no valid r or s.
  const std::size_t skip = value[0] == 0 ? 1 : 0;
  if (length - skip > kCoordinateSize || length - skip == 0) return false;
  out->append(kCoordinateSize - (length - skip), '\0');
  out->append(reinterpret_cast<const char*>(value + skip), length - skip);
  *at = start + 2 + length;
  return true;
}

}  // namespace

std::string P256PointOf(const std::string& public_key) {
  constexpr std::size_t kPrefixSize = sizeof(kP256KeyPrefix);
  if (public_key.size() != kPrefixSize + 2 * kCoordinateSize) return std::string();
  if (public_key.compare(0, kPrefixSize, reinterpret_cast<const char*>(kP256KeyPrefix),
                         kPrefixSize) != 0) {
    return std::string();
  }
  return public_key.substr(kPrefixSize);
}

std::string P256RawSignature(const std::string& signature) {
  // SEQUENCE with a short-form length (at most 2 * 35 bytes follow).
  if (signature.size() < 2 || static_cast<unsigned char>(signature[0]) != 0x30) {
    return std::string();
  }
  const std::size_t length = static_cast<unsigned char>(signature[1]);
  if (length >= 0x80 || length != signature.size() - 2) return std::string();
  std::string raw;
  std::size_t at = 2;
  if (!ReadInteger(signature, &at, &raw) || !ReadInteger(signature, &at, &raw)) {
    return std::string();
  }
  if (at != signature.size()) return std::string();
  return raw;
}

}  // namespace platform
