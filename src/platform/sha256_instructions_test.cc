#include "platform/sha256_instructions.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/hex_text.h"

namespace platform {
namespace {

std::string Hex(const Sha256Instructions& sha) {
  const auto digest = sha.Digest();
  return LowerHex(digest.data(), digest.size());
}

// Inputs whose padding ends the last block, needs a block of its own, and
// spans many blocks, given whole and a byte at a time.
TEST(Sha256InstructionsTest, KnownDigests) {
  if (!Sha256Instructions::Available()) GTEST_SKIP() << "the processor has no SHA extensions";
  const struct {
    std::string input, hex;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    Sha256Instructions whole;
    whole.Update(c.input.data(), c.input.size());
    EXPECT_EQ(Hex(whole), c.hex) << c.input.size() << " bytes whole";
    Sha256Instructions bytewise;
    bytewise.Update("garbage", 7);
    bytewise.Reset();
    for (char ch : c.input) bytewise.Update(&ch, 1);
    EXPECT_EQ(Hex(bytewise), c.hex) << c.input.size() << " bytes one at a time";
  }
}

}  // namespace
}  // namespace platform
