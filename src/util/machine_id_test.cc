/*
 * Checks the client id from both ends: ComputeClientId against fixed digests, and GetClientId
 * against the same steps repeated on the machine that runs the test.
 */
#include "util/machine_id.h"

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace {

TEST(ClientId, IsTheMd5OfProcessorAndAdapterText) {
  EXPECT_EQ("3a7d80236957375afac5e608372c16f1",
            ComputeClientId("BFEBFBFF000906EA", "00:1A:2B:3C:4D:5E"));
  // With no adapter, only the 16 processor digits are hashed, with no separator or filler.
  EXPECT_EQ("7087337dc0f6a2ae3fc0b3e32684f6dd", ComputeClientId("BFEBFBFF000906EA", ""));
}

TEST(ClientId, IsStableLowerCaseHexOfThisMachine) {
  const std::string first = GetClientId();
  EXPECT_EQ(32u, first.size());
  EXPECT_EQ(std::string::npos, first.find_first_not_of("0123456789abcdef"));
  // The second call is answered from the cache.
  EXPECT_EQ(first, GetClientId());
  EXPECT_EQ(ComputeClientId(GetProcessorId(), ChooseAdapterText(platform::ListNetworkAdapters())),
            first);

  const std::string processor = GetProcessorId();
  EXPECT_EQ(16u, processor.size());
  EXPECT_EQ(std::string::npos, processor.find_first_not_of("0123456789ABCDEF"));
}
}  // namespace
