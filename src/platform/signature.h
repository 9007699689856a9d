// ECDSA P-256 signatures over SHA-256 digests: the check of a package
// signed by the game's operator. Verification only; the key pair is made
// and kept by the operator, away from every server.
//
// Keys are DER SubjectPublicKeyInfo of an uncompressed P-256 (prime256v1,
// secp256r1) point; signatures are DER ECDSA-Sig-Value (SEQUENCE of the
// INTEGERs r and s), as `openssl dgst -sha256 -sign` writes them. Both are
// read strictly and alike on every system, so a signature passes or fails
// here and on Windows for the same bytes. The system's cryptography does the
// arithmetic: OpenSSL's EVP on POSIX, CNG (BCrypt) on Windows.
//
// Thread: every function may be called from any thread.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

constexpr std::size_t kSha256Size = 32;

// True when `public_key` is the DER SubjectPublicKeyInfo of an uncompressed
// P-256 public key that the system's cryptography accepts.
bool IsP256PublicKey(const std::string& public_key);

// True only when `signature` is a DER ECDSA signature that `public_key` (as
// for IsP256PublicKey) verifies for the SHA-256 digest `sha256` (32 bytes).
// False for every malformed input.
bool VerifyP256Signature(const std::string& public_key, const std::string& sha256,
                         const std::string& signature);

// The portable reading of both forms (the system files build on it):
// the 64 bytes x || y of the point of such a key, empty when it is no such
// key; the 64 bytes r || s (each 32 bytes, big-endian, left-padded with
// zeros) of a DER signature in its one valid encoding (minimal lengths and
// integers, positive and non-zero r and s of at most 32 bytes, nothing
// after it), empty otherwise.
std::string P256PointOf(const std::string& public_key);
std::string P256RawSignature(const std::string& signature);

}  // namespace platform
