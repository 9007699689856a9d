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
  EXPECT_TRUE(IsOperatingSystem64Bit());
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
