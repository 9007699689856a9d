/*
 * Pins the POSIX result: no version flag is set, so only the underscore and bitness remain.
 */
#include <gtest/gtest.h>

#include "util/os_info.h"

namespace {

TEST(OsName, ThisSystemIsNamedByBitnessOnly) {
  EXPECT_EQ(0u, GetOsVersionFlags());
  const std::wstring bits = GetSystemBits();
  EXPECT_TRUE(bits == L"64" || bits == L"32");
  EXPECT_EQ(L"_" + bits, GetOsName(GetOsVersionFlags(), bits));
}

}  // namespace
