// Machine facts for the client id and the OS description. Blocking system
// queries (/sys and /proc on POSIX); thread-safe.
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

// The system's network adapters in the system's order: on Windows the IPv4
// adapter list (GetAdaptersInfo) with its interface types; on POSIX
// ListNetworkAdaptersIn("/sys/class/net").
std::vector<NetworkAdapter> ListNetworkAdapters();

#ifndef _WIN32
// Network adapters of `sysfs_net_root` (a /sys/class/net tree), ordered by
// interface index. Type kAdapterTypeEthernet only for ARP type 1 with a
// `device` link (a physical adapter) and no `wireless` or `phy80211` entry;
// wireless adapters kAdapterTypeWireless; loopback kAdapterTypeLoopback;
// bridges, veth and other virtual interfaces kAdapterTypeOther. Empty when the
// folder cannot be read. The root is a parameter so tests can feed a tree.
std::vector<NetworkAdapter> ListNetworkAdaptersIn(const std::string& sysfs_net_root);
#endif

// CPUID leaf 1 (sub-leaf 0): the signature word (EAX) and the feature word
// (EDX). Both 0 where the instruction is not available.
struct CpuidLeaf1 {
  uint32_t eax = 0;
  uint32_t edx = 0;
};
CpuidLeaf1 ReadCpuidLeaf1();

// True when the operating system is 64-bit, whatever this process was built
// for (the native system information on Windows, uname's machine on POSIX).
bool IsOperatingSystem64Bit();

// A version record as an NT-family system reports it.
struct OsVersionRecord {
  bool is_nt_family = false;
  uint32_t major = 0;
  uint32_t minor = 0;
  // Product type from the extended query (3 = server); meaningful only when
  // has_product_type is true.
  bool has_product_type = false;
  uint32_t product_type = 0;
};

// The running system's version as the version query reports it to this
// program (the extended record, else the basic one). On POSIX: not an NT
// system (is_nt_family false).
OsVersionRecord ReadOsVersion();

}  // namespace platform
