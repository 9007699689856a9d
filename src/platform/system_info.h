// Machine facts for the client id and the OS description. Blocking reads of
// /sys and /proc; thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Interface types, with the numbers of the IANA ifType table.
constexpr uint32_t kAdapterTypeOther = 1;
constexpr uint32_t kAdapterTypeEthernet = 6;
constexpr uint32_t kAdapterTypeLoopback = 24;
constexpr uint32_t kAdapterTypeWireless = 71;

struct NetworkAdapter {
  std::string name;  // interface name, e.g. "enp3s0"
  int index = 0;     // interface index
  uint32_t type = kAdapterTypeOther;
  std::vector<uint8_t> address;  // hardware address bytes (6 for Ethernet)
};

// Network adapters of `sysfs_net_root` (default /sys/class/net), ordered by
// interface index. Type kAdapterTypeEthernet only for ARP type 1 with a
// `device` link (a physical adapter) and no `wireless` or `phy80211` entry;
// wireless adapters kAdapterTypeWireless; loopback kAdapterTypeLoopback;
// bridges, veth and other virtual interfaces kAdapterTypeOther. Empty when the
// folder cannot be read. The root is a parameter so tests can feed a tree.
std::vector<NetworkAdapter> ListNetworkAdapters(
    const std::string& sysfs_net_root = "/sys/class/net");

// CPUID leaf 1 (sub-leaf 0): the signature word (EAX) and the feature word
// (EDX). Both 0 where the instruction is not available.
struct CpuidLeaf1 {
  uint32_t eax = 0;
  uint32_t edx = 0;
};
CpuidLeaf1 ReadCpuidLeaf1();

// True when the operating system (uname machine) is 64-bit, whatever this
// process was built for.
bool IsOperatingSystem64Bit();

}  // namespace platform
