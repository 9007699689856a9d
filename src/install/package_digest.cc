#include "install/package_digest.h"

#include "platform/hex_text.h"

namespace {

bool IsHexDigest(const std::string& text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

}  // namespace

PackageDigest::PackageDigest() : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) { OnRestart(); }

void PackageDigest::OnRestart() {
  ok_ = context_ && EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) == 1;
}

void PackageDigest::OnContent(const char* data, size_t size) {
  if (ok_) ok_ = EVP_DigestUpdate(context_.get(), data, size) == 1;
}

bool PackageDigest::Matches(const std::string& expected) const {
  if (!ok_ || !IsHexDigest(expected)) return false;
  // Finish a copy, so the running digest could still go on.
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> copy(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!copy || EVP_MD_CTX_copy_ex(copy.get(), context_.get()) != 1) return false;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned size = 0;
  if (EVP_DigestFinal_ex(copy.get(), digest, &size) != 1) return false;
  const std::string actual = platform::LowerHex(digest, size);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    char c = expected[i];
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (c != actual[i]) return false;
  }
  return true;
}
