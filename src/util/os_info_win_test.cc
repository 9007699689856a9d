#include <gtest/gtest.h>

#include "util/os_info.h"

namespace {

// The name the package-info request carries, from the running system's own
// version record: the test prefix is Wine's default 64-bit Windows 7.
TEST(OsInfoWinTest, NameOfTheRunningSystem) {
  EXPECT_EQ(GetOsVersionFlags(), static_cast<uint32_t>(kOsWin7));
  EXPECT_EQ(GetSystemBits(), L"64");
  EXPECT_EQ(GetOsName(GetOsVersionFlags(), GetSystemBits()), L"Win7_64");
}

}  // namespace
