#!/usr/bin/env bash
# Prints tests/support/signing_vectors.h: two P-256 key pairs, keys of other
# kinds, a small game package and ECDSA-with-SHA-256 signatures made by
# openssl, the same bytes for the POSIX and the Windows tests. Run it once
# and commit its output; the private keys are thrown away.
#   tests/support/testdata/make_signing_vectors.sh > tests/support/signing_vectors.h
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
openssl ecparam -name prime256v1 -genkey -noout -out key.pem
openssl ecparam -name prime256v1 -genkey -noout -out other.pem
openssl ecparam -name secp384r1 -genkey -noout -out p384.pem
openssl genpkey -algorithm ed25519 -out ed25519.pem 2>/dev/null
openssl genpkey -algorithm rsa -pkeyopt rsa_keygen_bits:1024 -out rsa.pem 2>/dev/null
# The package: a launcher and a data file, stored, with fixed times.
/usr/bin/python3 - <<'PY'
import zipfile
with zipfile.ZipFile("package.zip", "w", zipfile.ZIP_STORED) as z:
    for name, data in [("IHStarter.run", b"#!/bin/sh\necho starting\n"),
                       ("data/level1.pak", b"L" * 64)]:
        info = zipfile.ZipInfo(name, (2024, 5, 1, 12, 0, 0))
        info.external_attr = 0o100644 << 16
        z.writestr(info, data)
PY
printf 'another package' >other.zip
hex() { xxd -p "$1" | tr -d '\n'; }
der() { openssl pkey -in "$1" -pubout -outform DER -out "$2"; }
for k in key other p384 ed25519 rsa; do der "$k.pem" "$k.der"; done
# A signature of between min-length and max-length bytes: 70 mostly means
# 32-byte r and s with no zero byte in front, 71 or 72 a zero byte in front
# of one or both (their high bit is set).
sign() {  # key file out-file min-length max-length
  while :; do
    openssl dgst -sha256 -sign "$1" -out "$3" "$2"
    local n; n="$(stat -c %s "$3")"
    [ "$n" -ge "$4" ] && [ "$n" -le "$5" ] && break
  done
}
sign key.pem package.zip package.sig 71 72
sign key.pem package.zip package_unpadded.sig 70 70
sign other.pem package.zip other_key.sig 70 72
sign key.pem other.zip other_package.sig 70 72
b64() { base64 -w0 "$1"; }
cat <<H
// Signing test vectors made by tests/support/testdata/make_signing_vectors.sh
// (openssl): the same bytes for the POSIX and the Windows tests, so both
// systems' signature checks are held to one answer. Hex for the raw forms,
// base64 where the installer reads base64 (config.ini, the package-info
// reply).
#pragma once

#include <string>

namespace testsupport {

// The bytes of hexadecimal text (either case).
inline std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// Generated lines, longer than the rest of the code's.
// clang-format off
// DER SubjectPublicKeyInfo of the operator's P-256 key, of a second P-256
// key, and of keys of other kinds.
inline constexpr char kSigningKeyHex[] = "$(hex key.der)";
inline constexpr char kSigningKeyBase64[] = "$(b64 key.der)";
inline constexpr char kOtherKeyBase64[] = "$(b64 other.der)";
inline constexpr char kOtherKeyHex[] = "$(hex other.der)";
inline constexpr char kP384KeyHex[] = "$(hex p384.der)";
inline constexpr char kEd25519KeyHex[] = "$(hex ed25519.der)";
inline constexpr char kRsaKeyHex[] = "$(hex rsa.der)";

// A game package (a stored ZIP of IHStarter.run and data/level1.pak) and its
// SHA-256.
inline constexpr char kSignedPackageHex[] = "$(hex package.zip)";
inline constexpr char kSignedPackageSha256[] = "$(sha256sum package.zip | cut -c1-64)";
// The SHA-256 of the text "another package".
inline constexpr char kOtherPackageSha256[] = "$(sha256sum other.zip | cut -c1-64)";

// Signatures (DER): of the package by the operator's key, once with a zero
// byte in front of r or s and once without; of the package by the other key;
// of "another package" by the operator's key.
inline constexpr char kPackageSignatureHex[] = "$(hex package.sig)";
inline constexpr char kPackageSignatureBase64[] = "$(b64 package.sig)";
inline constexpr char kPackageSignatureUnpaddedHex[] = "$(hex package_unpadded.sig)";
inline constexpr char kOtherKeySignatureHex[] = "$(hex other_key.sig)";
inline constexpr char kOtherKeySignatureBase64[] = "$(b64 other_key.sig)";
inline constexpr char kOtherPackageSignatureHex[] = "$(hex other_package.sig)";
inline constexpr char kOtherPackageSignatureBase64[] = "$(b64 other_package.sig)";

// clang-format on

}  // namespace testsupport
H
