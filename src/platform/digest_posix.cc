/*
 * Keeps one OpenSSL EVP context per Digest. The ok flag carries a failure forward: later updates
 * are skipped and HexDigest returns an empty string until a Reset succeeds.
 */
#include <openssl/evp.h>

#include "platform/digest.h"
#include "platform/hex_text.h"

namespace platform {

struct Digest::State {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  bool ok = false;
  ~State() { EVP_MD_CTX_free(context); }
};

Digest::Digest(DigestKind kind) : kind_(kind), state_(std::make_unique<State>()) { Reset(); }

Digest::~Digest() = default;

void Digest::Reset() {
  const EVP_MD* md = kind_ == DigestKind::kMd5 ? EVP_md5() : EVP_sha256();
  // Initialising a used context again drops its earlier input, so one allocation serves repeated
  // resets. If that allocation failed, ok stays false for good.
  state_->ok = state_->context != nullptr && EVP_DigestInit_ex(state_->context, md, nullptr) == 1;
}

void Digest::Update(const void* data, std::size_t size) {
  if (state_->ok) state_->ok = EVP_DigestUpdate(state_->context, data, size) == 1;
}

std::string Digest::HexDigest() const {
  if (!state_->ok) return std::string();
  // Finish a copy, so that the running digest can go on.
  EVP_MD_CTX* copy = EVP_MD_CTX_new();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned size = 0;
  const bool done = copy != nullptr && EVP_MD_CTX_copy_ex(copy, state_->context) == 1 &&
                    EVP_DigestFinal_ex(copy, digest, &size) == 1;
  // Freeing null is allowed, so a failed allocation needs no separate path.
  EVP_MD_CTX_free(copy);
  return done ? LowerHex(digest, size) : std::string();
}

}  // namespace platform
