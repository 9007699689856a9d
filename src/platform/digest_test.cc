/*
 * Checks both digest kinds against known values, in one call and in pieces.
 */
#include "platform/digest.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(DigestTest, KnownDigestsInPiecesAndAfterReset) {
  const struct {
    DigestKind kind;
    std::string input, hex;
  } cases[] = {
      {DigestKind::kMd5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {DigestKind::kMd5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {DigestKind::kSha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {DigestKind::kSha256, "abc",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HexDigestOf(c.kind, c.input.data(), c.input.size()), c.hex) << c.input;
    Digest digest(c.kind);
    // Leaves input behind that Reset must drop, or the digest below would cover it too.
    digest.Update("garbage", 7);
    digest.Reset();
    // Single bytes show that the result does not depend on how the input is split; for the empty
    // input, Update is not called after Reset.
    for (char ch : c.input) digest.Update(&ch, 1);
    // Reading the digest does not end it: more input can follow.
    EXPECT_EQ(digest.HexDigest(), c.hex);
    digest.Update("x", 1);
    const std::string more = c.input + "x";
    EXPECT_EQ(digest.HexDigest(), HexDigestOf(c.kind, more.data(), more.size()));
  }
}

}  // namespace
}  // namespace platform
