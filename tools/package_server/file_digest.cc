/*
 * Hashes a file in 64 KiB pieces, so memory use does not grow with the package, and returns an
 * empty string if any step fails.
 */
#include "package_server/file_digest.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace package_server {

std::string Sha256FileHex(const std::string& path, uint64_t* size) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return std::string();
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
    return std::string();
  }
  std::vector<unsigned char> buffer(1 << 16);
  uint64_t total = 0;
  size_t count = 0;
  while ((count = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
    if (EVP_DigestUpdate(context.get(), buffer.data(), count) != 1) return std::string();
    total += count;
  }
  // fread returns 0 both at the end and on an error; without this test a partly read file would
  // get a digest.
  if (std::ferror(file.get())) return std::string();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return std::string();
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  // High half first: the byte 0xba becomes "ba".
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xf]);
  }
  // Counts the bytes actually hashed, and is written only on success.
  if (size != nullptr) *size = total;
  return hex;
}

}  // namespace package_server
