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
inline constexpr char kSigningKeyHex[] = "3059301306072a8648ce3d020106082a8648ce3d030107034200043f927f98984ab105c20526756503b3acf454adbcf09b6e09fdae494e326adda705955d63af7506ff33e4f0dedfae432f35ed813800004f7e1d65b4b86d3fc585";
inline constexpr char kSigningKeyBase64[] = "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEP5J/mJhKsQXCBSZ1ZQOzrPRUrbzwm24J/a5JTjJq3acFlV1jr3UG/zPk8N7frkMvNe2BOAAAT34dZbS4bT/FhQ==";
inline constexpr char kOtherKeyBase64[] = "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEdOMfFeTmLUGx4L8p23vy89vAQAk4iRHHYptfp3Kwgc3NNQKzXvx4QE5NCFVKQsJv7zbwlQ2w1cFmPE8zzq6Jrw==";
inline constexpr char kOtherKeyHex[] = "3059301306072a8648ce3d020106082a8648ce3d0301070342000474e31f15e4e62d41b1e0bf29db7bf2f3dbc04009388911c7629b5fa772b081cdcd3502b35efc78404e4d08554a42c26fef36f0950db0d5c1663c4f33ceae89af";
inline constexpr char kP384KeyHex[] = "3076301006072a8648ce3d020106052b8104002203620004a605133946cdd29eb34312e6a1e9d87103c1d529dfbfe18e704be591e9f16a1a8176677e4938966f40aa77bdde3deab79b7c9a28e80331fa6b3b3c203bdb16bbc22edfa75828814021a25b6eb95a1dc88962b0bcd3f36f1cafef5792b423ae66";
inline constexpr char kEd25519KeyHex[] = "302a300506032b6570032100a044eaae8710791b5ce0c945cc85654d28203070690eb9074b1f8c274c4da144";
inline constexpr char kRsaKeyHex[] = "30819f300d06092a864886f70d010101050003818d0030818902818100a604bb135856b994a69ebe81d1bd5a6fe134ea5baa3b222eb5fcd75b517d75f2ba1483372559ce0e0e589a5a08c622468b81818ea82189ff0213ccfa0d4c58513085162260106654b7207f98556e5ff87cf49badf0aa58ff2e91d81562a52a51d5de797949a52f642150b6276c69ea9fd2c36402269117ebc9eab6576d313ccd0203010001";

// A game package (a stored ZIP of IHStarter.run and data/level1.pak) and its
// SHA-256.
inline constexpr char kSignedPackageHex[] = "504b03041400000000000060a158e4445f8718000000180000000d0000004948537461727465722e72756e23212f62696e2f73680a6563686f207374617274696e670a504b03041400000000000060a158ca0b9f5940000000400000000f000000646174612f6c6576656c312e70616b4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c504b010214031400000000000060a158e4445f8718000000180000000d0000000000000000000000a481000000004948537461727465722e72756e504b010214031400000000000060a158ca0b9f5940000000400000000f0000000000000000000000a48143000000646174612f6c6576656c312e70616b504b0506000000000200020078000000b00000000000";
inline constexpr char kSignedPackageSha256[] = "2ef18d0059f03741f3dcc29df9fa7ad67ae2fc5413161760e7c79c7c7971b19d";
// The SHA-256 of the text "another package".
inline constexpr char kOtherPackageSha256[] = "b546622ee855bf07613305ac3afb43141452b0b6829e8edd0d2114e5164a93ae";

// Signatures (DER): of the package by the operator's key, once with a zero
// byte in front of r or s and once without; of the package by the other key;
// of "another package" by the operator's key.
inline constexpr char kPackageSignatureHex[] = "304502207a53b362c66f9ed99f2589eb42f950292ec4804cef907ecf1fe87e2ca63ca440022100a2d27e4352087ad593bf3ed8292c26480b9dc4753e9a511f44af08f565ebe1e2";
inline constexpr char kPackageSignatureBase64[] = "MEUCIHpTs2LGb57ZnyWJ60L5UCkuxIBM75B+zx/ofiymPKRAAiEAotJ+Q1IIetWTvz7YKSwmSAudxHU+mlEfRK8I9WXr4eI=";
inline constexpr char kPackageSignatureUnpaddedHex[] = "3044022062e775935f01629d7339173ffd511c225b24ba3ed89721de5c5f3e896165e0730220356550c2ddfae3c766d8cf674bf73f40e16db2ca942846386fa42ad7b560b8aa";
inline constexpr char kOtherKeySignatureHex[] = "3044022058103e3ff8b113f5d5df809d6d3f6730f822f70d430089befb539d8809ec7b8902206d4119ab7e1ee7d6a1a7986363141987d86e2805e8c5ffcd22370a50e64ecb31";
inline constexpr char kOtherKeySignatureBase64[] = "MEQCIFgQPj/4sRP11d+AnW0/ZzD4IvcNQwCJvvtTnYgJ7HuJAiBtQRmrfh7n1qGnmGNjFBmH2G4oBejF/80iNwpQ5k7LMQ==";
inline constexpr char kOtherPackageSignatureHex[] = "30440220475fd003c04737c8148b2f58fc1b3f8e170a019aa37f0935c45baeeea656fca2022074a3b555b8eb756b054754cd02f587c8749ff7a688cb223350395ed239a56a5b";
inline constexpr char kOtherPackageSignatureBase64[] = "MEQCIEdf0APARzfIFIsvWPwbP44XCgGao38JNcRbru6mVvyiAiB0o7VVuOt1awVHVM0C9YfIdJ/3pojLIjNQOV7SOaVqWw==";

// clang-format on

}  // namespace testsupport
