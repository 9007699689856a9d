#include "util/machine_id.h"

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace {

// One /sys/class/net interface folder.
void AddInterface(const std::string& root, const std::string& name, int index, int arp_type,
                  const std::string& address, bool device, const char* wireless_entry = nullptr) {
  const std::string folder = root + "/" + name;
  ASSERT_TRUE(testsupport::WriteFile(folder + "/ifindex", std::to_string(index) + "\n"));
  ASSERT_TRUE(testsupport::WriteFile(folder + "/type", std::to_string(arp_type) + "\n"));
  ASSERT_TRUE(testsupport::WriteFile(folder + "/address", address + "\n"));
  if (device) {
    ASSERT_TRUE(testsupport::WriteFile(folder + "/device/uevent", ""));
  }
  if (wireless_entry) {
    ASSERT_TRUE(testsupport::WriteFile(folder + "/" + wireless_entry + "/x", ""));
  }
}

TEST(ClientId, IsTheMd5OfProcessorAndAdapterText) {
  EXPECT_EQ("3a7d80236957375afac5e608372c16f1",
            ComputeClientId("BFEBFBFF000906EA", "00:1A:2B:3C:4D:5E"));
  EXPECT_EQ("7087337dc0f6a2ae3fc0b3e32684f6dd", ComputeClientId("BFEBFBFF000906EA", ""));
}

TEST(ClientId, TakesTheFirstPhysicalEthernetAdapterByIndex) {
  const std::string root = testsupport::MakeTempDir("net");
  AddInterface(root, "lo", 1, 772, "00:00:00:00:00:00", false);
  AddInterface(root, "br0", 2, 1, "02:00:00:00:00:02", false);  // bridge: no device
  AddInterface(root, "wlan0", 3, 1, "02:00:00:00:00:03", true, "wireless");
  AddInterface(root, "wlp1s0", 4, 1, "02:00:00:00:00:04", true, "phy80211");
  AddInterface(root, "enp9s0", 9, 1, "aa:bb:cc:dd:ee:09", true);
  AddInterface(root, "enp5s0", 5, 1, "aa:bb:cc:dd:ee:05", true);  // listed after 9 by name

  const std::vector<platform::NetworkAdapter> adapters = platform::ListNetworkAdapters(root);
  ASSERT_EQ(6u, adapters.size());
  EXPECT_EQ(platform::kAdapterTypeLoopback, adapters[0].type);
  EXPECT_EQ(platform::kAdapterTypeOther, adapters[1].type);
  EXPECT_EQ(platform::kAdapterTypeWireless, adapters[2].type);
  EXPECT_EQ(platform::kAdapterTypeWireless, adapters[3].type);
  EXPECT_EQ("AA:BB:CC:DD:EE:05", ChooseAdapterText(adapters));
}

TEST(ClientId, UsesTheProcessorTextAloneWhenNoAdapterQualifies) {
  const std::string root = testsupport::MakeTempDir("net");
  AddInterface(root, "wlan0", 1, 1, "02:00:00:00:00:01", true, "wireless");
  AddInterface(root, "veth0", 2, 1, "02:00:00:00:00:02", false);
  EXPECT_EQ("", ChooseAdapterText(platform::ListNetworkAdapters(root)));
  EXPECT_TRUE(platform::ListNetworkAdapters(root + "/missing").empty());

  platform::NetworkAdapter short_address;  // Ethernet, but not 6 bytes
  short_address.type = platform::kAdapterTypeEthernet;
  short_address.address = {1, 2, 3, 4};
  EXPECT_EQ("", ChooseAdapterText({short_address}));
}

TEST(ClientId, IsStableLowerCaseHexOfThisMachine) {
  const std::string first = GetClientId();
  EXPECT_EQ(32u, first.size());
  EXPECT_EQ(std::string::npos, first.find_first_not_of("0123456789abcdef"));
  EXPECT_EQ(first, GetClientId());
  EXPECT_EQ(ComputeClientId(GetProcessorId(), ChooseAdapterText(platform::ListNetworkAdapters())),
            first);

  const std::string processor = GetProcessorId();
  EXPECT_EQ(16u, processor.size());
  EXPECT_EQ(std::string::npos, processor.find_first_not_of("0123456789ABCDEF"));
}

}  // namespace
