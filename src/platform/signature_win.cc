// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <algorithm>
#include <vector>

#include "platform/signature.h"

namespace platform {
namespace {

bool Succeeded(NTSTATUS status) { return status >= 0; }

// One provider for the process: opening one is costly, and a provider
// handle may be shared by threads.
BCRYPT_ALG_HANDLE Provider() {
  static BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (!Succeeded(BCryptOpenAlgorithmProvider(&handle, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0))) {
      handle = nullptr;
    }
    return handle;
  }();
  return provider;
}

// A key handle for the point of `public_key`; null when there is none or
// CNG refuses it. The caller destroys it.
BCRYPT_KEY_HANDLE ImportKey(const std::string& public_key) {
  const std::string point = P256PointOf(public_key);
  if (point.empty() || Provider() == nullptr) return nullptr;
  // The public blob: its header, then x and y.
  std::vector<unsigned char> blob(sizeof(BCRYPT_ECCKEY_BLOB) + point.size());
  BCRYPT_ECCKEY_BLOB header;
  header.dwMagic = BCRYPT_ECDSA_PUBLIC_P256_MAGIC;
  header.cbKey = static_cast<ULONG>(point.size() / 2);
  std::copy(reinterpret_cast<const unsigned char*>(&header),
            reinterpret_cast<const unsigned char*>(&header) + sizeof(header), blob.begin());
  std::copy(point.begin(), point.end(), blob.begin() + sizeof(header));
  BCRYPT_KEY_HANDLE key = nullptr;
  if (!Succeeded(BCryptImportKeyPair(Provider(), nullptr, BCRYPT_ECCPUBLIC_BLOB, &key, blob.data(),
                                     static_cast<ULONG>(blob.size()), 0))) {
    return nullptr;
  }
  return key;
}

}  // namespace

bool IsP256PublicKey(const std::string& public_key) {
  BCRYPT_KEY_HANDLE key = ImportKey(public_key);
  if (key == nullptr) return false;
  BCryptDestroyKey(key);
  return true;
}

bool VerifyP256Signature(const std::string& public_key, const std::string& sha256,
                         const std::string& signature) {
  // CNG takes the signature as r || s, not in its DER form.
  std::string raw = P256RawSignature(signature);
  if (sha256.size() != kSha256Size || raw.empty()) return false;
  BCRYPT_KEY_HANDLE key = ImportKey(public_key);
  if (key == nullptr) return false;
  std::string digest = sha256;
  const bool valid = Succeeded(BCryptVerifySignature(
      key, nullptr, reinterpret_cast<PUCHAR>(&digest[0]), static_cast<ULONG>(digest.size()),
      reinterpret_cast<PUCHAR>(&raw[0]), static_cast<ULONG>(raw.size()), 0));
  BCryptDestroyKey(key);
  return valid;
}

}  // namespace platform
