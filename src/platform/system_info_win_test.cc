// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include "platform/system_info.h"

namespace platform {
namespace {

TEST(SystemInfoWinTest, VersionRecordAndBitnessOfTheRunningSystem) {
  const OsVersionRecord record = ReadOsVersion();
  EXPECT_TRUE(record.is_nt_family);
  EXPECT_TRUE(record.has_product_type);
  // Without a manifest that declares later releases, the system reports at
  // most 6.2; the test prefix is Wine's default Windows 7 (6.1, a
  // workstation).
  EXPECT_EQ(record.major, 6u);
  EXPECT_EQ(record.minor, 1u);
  EXPECT_EQ(record.product_type, static_cast<uint32_t>(VER_NT_WORKSTATION));
  // A 64-bit process runs only on a 64-bit system; a 32-bit one there runs
  // under WOW64 (the i686 tests also run in a 32-bit Windows).
  BOOL wow64 = FALSE;
  const bool is64 = sizeof(void*) == 8 || (IsWow64Process(GetCurrentProcess(), &wow64) && wow64);
  EXPECT_EQ(IsOperatingSystem64Bit(), is64);
}

TEST(SystemInfoWinTest, AdaptersComeWithTheirTypesAndAddresses) {
  for (const NetworkAdapter& adapter : ListNetworkAdapters()) {
    EXPECT_FALSE(adapter.name.empty());
    EXPECT_LE(adapter.address.size(), 8u);
    if (adapter.type == kAdapterTypeEthernet) {
      EXPECT_EQ(adapter.address.size(), 6u) << adapter.name;
    }
  }
}

}  // namespace
}  // namespace platform
