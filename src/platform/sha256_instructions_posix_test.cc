// The instructions against OpenSSL's SHA-256 on inputs of every length
// around the block and padding boundaries, in pieces of every alignment.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/digest.h"
#include "platform/hex_text.h"
#include "platform/sha256_instructions.h"

namespace platform {
namespace {

TEST(Sha256InstructionsTest, AgreesWithTheSystemDigestWhateverThePieces) {
  if (!Sha256Instructions::Available()) GTEST_SKIP() << "the processor has no SHA extensions";
  std::mt19937 random(20261218);
  std::string data(70000, '\0');
  for (char& c : data) c = static_cast<char>(random());
  for (std::size_t size : {0, 1, 55, 56, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 70000}) {
    const std::string expected = HexDigestOf(DigestKind::kSha256, data.data(), size);
    for (std::size_t piece : {1, 3, 63, 64, 65, 200, 70000}) {
      Sha256Instructions sha;
      for (std::size_t at = 0; at < size; at += piece) {
        sha.Update(data.data() + at, std::min(piece, size - at));
      }
      const auto digest = sha.Digest();
      EXPECT_EQ(LowerHex(digest.data(), digest.size()), expected)
          << size << " bytes in pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace platform
