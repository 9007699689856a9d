/*
 * Checks P-256 keys and signatures with OpenSSL, behind the strict portable reading of their
 * bytes. Both public functions get their key from ReadKey, which returns an owned key or null.
 * Verification first turns away a digest of the wrong size or a malformed signature, then gives
 * OpenSSL the original DER bytes. Calls share no state.
 */
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

#include "platform/signature.h"

namespace platform {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

// The key, once the portable reading has found a P-256 point in it; null
// when OpenSSL refuses the point (not on the curve).
Key ReadKey(const std::string& public_key) {
  if (P256PointOf(public_key).empty()) return nullptr;
  const unsigned char* der = reinterpret_cast<const unsigned char*>(public_key.data());
  // d2i_PUBKEY advances the pointer it is given, so it gets the local `der`.
  Key key(d2i_PUBKEY(nullptr, &der, static_cast<long>(public_key.size())));
  if (key && EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_EC) key.reset();
  return key;
}

}  // namespace

bool IsP256PublicKey(const std::string& public_key) { return ReadKey(public_key) != nullptr; }

bool VerifyP256Signature(const std::string& public_key, const std::string& sha256,
                         const std::string& signature) {
  if (sha256.size() != kSha256Size || P256RawSignature(signature).empty()) return false;
  Key key = ReadKey(public_key);
  if (!key) return false;
  std::unique_ptr<EVP_PKEY_CTX, ContextFree> context(EVP_PKEY_CTX_new(key.get(), nullptr));
  // OpenSSL may report errors as 0 or as negative values, so each result is compared with 1 and
  // not tested for truth.
  return context && EVP_PKEY_verify_init(context.get()) == 1 &&
         EVP_PKEY_CTX_set_signature_md(context.get(), EVP_sha256()) == 1 &&
         EVP_PKEY_verify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                         signature.size(), reinterpret_cast<const unsigned char*>(sha256.data()),
                         sha256.size()) == 1;
}

}  // namespace platform
