/*
 * Checks adapter selection against made-up interface trees in temporary folders, so the outcome
 * does not depend on the host's hardware. AddInterface writes the entries of one interface,
 * platform::ListNetworkAdaptersIn reads the tree back as typed adapters, and ChooseAdapterText
 * picks from that list.
 */
#include <gtest/gtest.h>

#include "tests/support/temp_home.h"
#include "util/machine_id.h"

namespace {

// One /sys/class/net interface folder.
void AddInterface(const std::string& root, const std::string& name, int index, int arp_type,
                  const std::string& address, bool device, const char* wireless_entry = nullptr) {
  const std::string folder = root + "/" + name;
  ASSERT_TRUE(testsupport::WriteFile(folder + "/ifindex", std::to_string(index) + "\n"));
  ASSERT_TRUE(testsupport::WriteFile(folder + "/type", std::to_string(arp_type) + "\n"));
  ASSERT_TRUE(testsupport::WriteFile(folder + "/address", address + "\n"));
  if (device) {
    // Writing this file also creates the device folder; without that folder an interface of ARP
    // type 1, such as br0 below, is expected to be listed as kAdapterTypeOther.
    ASSERT_TRUE(testsupport::WriteFile(folder + "/device/uevent", ""));
  }
  if (wireless_entry) {
    // The entry becomes a folder, with x as filler so that it exists.
    ASSERT_TRUE(testsupport::WriteFile(folder + "/" + wireless_entry + "/x", ""));
  }
}

TEST(ClientId, TakesTheFirstPhysicalEthernetAdapterByIndex) {
  const std::string root = testsupport::MakeTempDir("net");
  AddInterface(root, "lo", 1, 772, "00:00:00:00:00:00", false);
  AddInterface(root, "br0", 2, 1, "02:00:00:00:00:02", false);  // bridge: no device
  AddInterface(root, "wlan0", 3, 1, "02:00:00:00:00:03", true, "wireless");
  AddInterface(root, "wlp1s0", 4, 1, "02:00:00:00:00:04", true, "phy80211");
  AddInterface(root, "enp9s0", 9, 1, "aa:bb:cc:dd:ee:09", true);
  AddInterface(root, "enp5s0", 5, 1, "aa:bb:cc:dd:ee:05", true);  // listed after 9 by name

  const std::vector<platform::NetworkAdapter> adapters = platform::ListNetworkAdaptersIn(root);
  ASSERT_EQ(6u, adapters.size());
  EXPECT_EQ(platform::kAdapterTypeLoopback, adapters[0].type);
  EXPECT_EQ(platform::kAdapterTypeOther, adapters[1].type);
  EXPECT_EQ(platform::kAdapterTypeWireless, adapters[2].type);
  EXPECT_EQ(platform::kAdapterTypeWireless, adapters[3].type);
  // Indices 1 to 4 are rejected by type. Of the two that qualify, enp5s0 (index 5) must win over
  // enp9s0 (index 9), although it was created later.
  EXPECT_EQ("AA:BB:CC:DD:EE:05", ChooseAdapterText(adapters));
}

TEST(ClientId, UsesTheProcessorTextAloneWhenNoAdapterQualifies) {
  const std::string root = testsupport::MakeTempDir("net");
  AddInterface(root, "wlan0", 1, 1, "02:00:00:00:00:01", true, "wireless");
  AddInterface(root, "veth0", 2, 1, "02:00:00:00:00:02", false);
  EXPECT_EQ("", ChooseAdapterText(platform::ListNetworkAdaptersIn(root)));
  // A root that does not exist gives an empty list, which the selection treats like a list without
  // a match.
  EXPECT_TRUE(platform::ListNetworkAdaptersIn(root + "/missing").empty());

  platform::NetworkAdapter short_address;  // Ethernet, but not 6 bytes
  short_address.type = platform::kAdapterTypeEthernet;
  short_address.address = {1, 2, 3, 4};
  EXPECT_EQ("", ChooseAdapterText({short_address}));
}

}  // namespace
