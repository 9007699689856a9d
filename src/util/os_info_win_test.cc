// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include "util/os_info.h"

namespace {

// The name the package-info request carries, from the running system's own
// version record: the test prefix is Wine's default Windows 7, 64-bit for
// the x86_64 build, 64- or 32-bit for the i686 one (a 32-bit process on a
// 64-bit system runs under WOW64).
TEST(OsInfoWinTest, NameOfTheRunningSystem) {
  BOOL wow64 = FALSE;
  const bool is64 = sizeof(void*) == 8 || (IsWow64Process(GetCurrentProcess(), &wow64) && wow64);
  EXPECT_EQ(GetOsVersionFlags(), static_cast<uint32_t>(kOsWin7));
  EXPECT_EQ(GetSystemBits(), is64 ? L"64" : L"32");
  EXPECT_EQ(GetOsName(GetOsVersionFlags(), GetSystemBits()), is64 ? L"Win7_64" : L"Win7_32");
}

}  // namespace
