/*
 * Checks key reading and signature verification against fixed vectors, each test running a table
 * of named cases. The first covers key forms, the second signatures that are mostly well formed
 * but belong to other data, and the third the DER form itself. Where a case must fail in the
 * arithmetic, its bytes are changed without breaking the encoding, so that the portable reading
 * does not refuse it first.
 */
#include "platform/signature.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/signing_vectors.h"

namespace platform {
namespace {

using namespace testsupport;

std::string Bytes(const char* hex) { return FromHex(hex); }

TEST(SignatureTest, OnlyUncompressedP256KeysAreAccepted) {
  const std::string key = Bytes(kSigningKeyHex);
  std::string compressed = key;
  // The fixed prefix has 27 bytes, so index 26 is its last one, 0x04. The size stays 27 + 64 = 91,
  // so it is the comparison of the prefix that refuses this key, not the size check.
  compressed[26] = 0x02;  // the point's form: compressed, which no key of ours uses
  std::string off_curve = key;
  off_curve[90] ^= 0x01;  // the last byte of y: a point off the curve
  const struct {
    const char* name;
    std::string key;
    bool p256;
  } cases[] = {
      {"P-256", key, true},
      {"another P-256", Bytes(kOtherKeyHex), true},
      {"P-384", Bytes(kP384KeyHex), false},
      {"Ed25519", Bytes(kEd25519KeyHex), false},
      {"RSA", Bytes(kRsaKeyHex), false},
      {"empty", "", false},
      {"cut short", key.substr(0, key.size() - 1), false},
      {"trailing byte", key + '\0', false},
      {"compressed form", compressed, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsP256PublicKey(c.key), c.p256) << c.name;
    // The point is x and y of 32 bytes each, hence 64; a refused key gives an empty string.
    EXPECT_EQ(P256PointOf(c.key).size(), c.p256 ? 64u : 0u) << c.name;
  }
  // A point off the curve has the right form; OpenSSL refuses it, CNG may
  // take it, but no signature verifies under it.
  EXPECT_EQ(P256PointOf(off_curve).size(), 64u);
  EXPECT_FALSE(
      VerifyP256Signature(off_curve, Bytes(kSignedPackageSha256), Bytes(kPackageSignatureHex)));
}

TEST(SignatureTest, VerifiesOnlyTheOperatorsSignatureOfThesePackageBytes) {
  const std::string key = Bytes(kSigningKeyHex);
  const std::string digest = Bytes(kSignedPackageSha256);
  const std::string signature = Bytes(kPackageSignatureHex);
  std::string flipped_digest = digest;
  flipped_digest[31] ^= 0x01;
  // 30 44 02 20 <r: 32> 02 20 <s: 32> -> 30 44 02 20 <s> 02 20 <r>
  const std::string unpadded = Bytes(kPackageSignatureUnpaddedHex);
  // The values start at 4 and 38, and the two bytes at 36 are the tag and length of the second
  // INTEGER. Both values are 32 bytes long, so the swapped signature is still valid DER and only
  // the verification can refuse it.
  const std::string swapped = unpadded.substr(0, 4) + unpadded.substr(38, 32) +
                              unpadded.substr(36, 2) + unpadded.substr(4, 32);
  std::string flipped_signature = signature;
  // This changes the lowest bit of s and no length or tag, so the signature still parses.
  flipped_signature[signature.size() - 1] ^= 0x01;
  const struct {
    const char* name;
    std::string key, digest, signature;
    bool valid;
  } cases[] = {
      {"operator's signature", key, digest, signature, true},
      {"without a zero byte in front", key, digest, Bytes(kPackageSignatureUnpaddedHex), true},
      {"signed by another key", key, digest, Bytes(kOtherKeySignatureHex), false},
      {"checked under another key", Bytes(kOtherKeyHex), digest, signature, false},
      {"signature of another package", key, digest, Bytes(kOtherPackageSignatureHex), false},
      {"that one for its own package", key, Bytes(kOtherPackageSha256),
       Bytes(kOtherPackageSignatureHex), true},
      {"one bit of the package changed", key, flipped_digest, signature, false},
      {"one bit of the signature changed", key, digest, flipped_signature, false},
      {"r and s swapped", key, digest, swapped, false},
      {"digest cut short", key, digest.substr(0, 31), signature, false},
      {"no signature", key, digest, "", false},
      {"key of another kind", Bytes(kP384KeyHex), digest, signature, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VerifyP256Signature(c.key, c.digest, c.signature), c.valid) << c.name;
  }
}

// Every encoding but the one valid DER form of the same r and s is refused,
// by the portable reading and so on every system alike.
TEST(SignatureTest, OnlyTheStrictDerFormOfASignatureCounts) {
  const std::string key = Bytes(kSigningKeyHex);
  const std::string digest = Bytes(kSignedPackageSha256);
  // 30 44 02 20 <r: 32> 02 20 <s: 32>
  const std::string good = Bytes(kPackageSignatureUnpaddedHex);
  // 2 bytes of SEQUENCE header plus twice 2 + 32 for the INTEGERs make 70. The fixed offsets below
  // hold only for this size, so the test stops here if the vector differs.
  ASSERT_EQ(good.size(), 70u);
  const std::string r = good.substr(4, 32), s = good.substr(38, 32);
  // Writes a one-byte length, which is enough as the bodies here stay below 0x80: two 32-byte
  // integers give 68 (0x44).
  auto der = [](const std::string& body) {
    return std::string("\x30", 1) + char(body.size()) + body;
  };
  // Adds no padding and checks nothing, so that the cases can build integers that DER forbids.
  auto integer = [](const std::string& value) {
    return std::string("\x02", 1) + char(value.size()) + value;
  };
  const std::string zero(1, '\0');
  const struct {
    const char* name;
    std::string signature;
    bool valid;
  } cases[] = {
      {"as made", der(integer(r) + integer(s)), true},
      {"trailing byte", good + '\0', false},
      {"trailing byte inside the sequence", der(integer(r) + integer(s) + zero), false},
      {"long-form sequence length", std::string("\x30\x81\x44", 3) + good.substr(2), false},
      {"sequence length too long", std::string("\x30\x45", 2) + good.substr(2), false},
      {"cut short", good.substr(0, good.size() - 1), false},
      {"needless zero in front of r", der(integer(zero + r) + integer(s)), false},
      {"r alone", der(integer(r)), false},
      {"r is zero", der(integer(zero) + integer(s)), false},
      {"r of 33 bytes", der(integer(std::string(1, '\x01') + r) + integer(s)), false},
      {"r negative", der(integer(std::string(1, '\x80') + r.substr(1)) + integer(s)), false},
      {"s as an OCTET STRING", der(integer(r) + "\x04\x20" + s), false},
      {"r || s without DER", r + s, false},
  };
  // The length cases fail in different ways: 0x81 is refused as a long form, while 0x45 promises
  // 69 bytes where 68 follow. Checking P256RawSignature as well shows that the refusal comes from
  // the portable reading and not from the system's cryptography.
  for (const auto& c : cases) {
    EXPECT_EQ(VerifyP256Signature(key, digest, c.signature), c.valid) << c.name;
    EXPECT_EQ(P256RawSignature(c.signature).size(), c.valid ? 64u : 0u) << c.name;
  }
  // Neither value needs padding or loses a leading zero here, so the raw form is just the two
  // slices joined.
  EXPECT_EQ(P256RawSignature(good), r + s);
}

}  // namespace
}  // namespace platform
