// The operator's package signature, made by the server for the packages it
// serves (--sign-key): base64 of the DER ECDSA-with-SHA-256 signature over a
// package's bytes, the "signature" the installer checks with the key built
// into it. For a demo or a test: a real operator keeps the key offline and
// puts signatures made with tools/sign_package into the catalogue.
#pragma once

#include <openssl/evp.h>

#include <memory>
#include <string>

namespace package_server {

class PackageSigner {
 public:
  // Reads a P-256 private key (PEM, as `openssl ecparam -name prime256v1
  // -genkey` or `openssl genpkey` writes it). False with a one-line reason in
  // *error when the file cannot be read or holds no P-256 key.
  bool Load(const std::string& key_path, std::string* error);

  // The signature of the package whose SHA-256 is `sha256_hex` (64 hex
  // digits), as base64; empty on failure. Only after a successful Load.
  std::string SignDigest(const std::string& sha256_hex) const;

 private:
  struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  };
  std::unique_ptr<EVP_PKEY, KeyFree> key_;
};

}  // namespace package_server
