/*
 * Loads an EC private key and signs SHA-256 digests with it. Load must succeed first: it leaves a
 * key in key_ only after checking type and curve, and SignDigest returns an empty string while
 * key_ is null. SignDigest turns the hex into 32 bytes, signs them and encodes the result.
 */
#include "package_server/package_signer.h"

#include <openssl/pem.h>

#include <cstdio>
#include <vector>

namespace package_server {

bool PackageSigner::Load(const std::string& key_path, std::string* error) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(key_path.c_str(), "rb"), &std::fclose);
  if (!file) {
    *error = "cannot read the signing key " + key_path;
    return false;
  }
  key_.reset(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr));
  char group[32] = "";
  if (!key_ || EVP_PKEY_get_base_id(key_.get()) != EVP_PKEY_EC ||
      EVP_PKEY_get_group_name(key_.get(), group, sizeof(group), nullptr) != 1 ||
      std::string(group) != "prime256v1") {
    // Drops a key of the wrong kind, so that SignDigest cannot use it after this failure.
    key_.reset();
    *error = "the signing key " + key_path + " is no P-256 (prime256v1) private key";
    return false;
  }
  return true;
}

std::string PackageSigner::SignDigest(const std::string& sha256_hex) const {
  if (!key_ || sha256_hex.size() != 64) return std::string();
  unsigned char digest[32];
  for (std::size_t i = 0; i < sizeof(digest); ++i) {
    unsigned value = 0;
    if (std::sscanf(sha256_hex.c_str() + 2 * i, "%2x", &value) != 1) return std::string();
    digest[i] = static_cast<unsigned char>(value);
  }
  std::unique_ptr<EVP_PKEY_CTX, void (*)(EVP_PKEY_CTX*)> context(
      EVP_PKEY_CTX_new(key_.get(), nullptr), &EVP_PKEY_CTX_free);
  size_t size = 0;
  // EVP_PKEY_sign does not hash its input, and with a null buffer it only reports the largest
  // signature size.
  if (!context || EVP_PKEY_sign_init(context.get()) != 1 ||
      EVP_PKEY_CTX_set_signature_md(context.get(), EVP_sha256()) != 1 ||
      EVP_PKEY_sign(context.get(), nullptr, &size, digest, sizeof(digest)) != 1) {
    return std::string();
  }
  std::vector<unsigned char> signature(size);
  if (EVP_PKEY_sign(context.get(), signature.data(), &size, digest, sizeof(digest)) != 1) {
    return std::string();
  }
  // The second EVP_PKEY_sign call set size to the bytes written, which can be fewer than the first
  // reported. Base64 needs 4 characters per started group of 3 bytes plus a NUL: 71 bytes take 4 *
  // 24 + 1 = 97.
  std::vector<unsigned char> text(4 * ((size + 2) / 3) + 1);
  const int length = EVP_EncodeBlock(text.data(), signature.data(), static_cast<int>(size));
  return std::string(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(length));
}

}  // namespace package_server
