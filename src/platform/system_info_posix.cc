/*
 * Answers the machine queries from sysfs and uname, keeping nothing between calls.
 * ListNetworkAdapters hands the live sysfs folder to ListNetworkAdaptersIn, which reads each
 * entry's small text files, classifies the interface by its ARP type and marker entries, and sorts
 * the result. An entry without a readable index or type is dropped, while a missing or malformed
 * address only leaves that field empty.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/system_info.h"

namespace platform {
namespace {

constexpr int kArpTypeEther = 1;
constexpr int kArpTypeLoopback = 772;

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool ReadInt(const std::string& path, int& value) {
  std::ifstream in(path);
  return static_cast<bool>(in >> value);
}

// "aa:bb:cc:dd:ee:ff" (any number of bytes) to bytes; empty when malformed.
std::vector<uint8_t> ParseHardwareAddress(const std::string& text) {
  std::vector<uint8_t> bytes;
  size_t i = 0;
  while (i < text.size()) {
    unsigned value = 0;
    int consumed = 0;
    // %2x also accepts a single digit, so the consumed count must be 2: "a:bb" consumes 1 and the
    // whole address is refused.
    if (std::sscanf(text.c_str() + i, "%2x%n", &value, &consumed) != 1 || consumed != 2) {
      return {};
    }
    bytes.push_back(static_cast<uint8_t>(value));
    i += 2;
    if (i < text.size() && text[i] != ':') return {};
    // After the last byte this steps one past the size, which still ends the loop: "aa:bb" has
    // size 5 and i finishes at 6.
    ++i;
  }
  return bytes;
}

uint32_t ClassifyAdapter(const std::string& folder, int arp_type) {
  if (arp_type == kArpTypeLoopback) return kAdapterTypeLoopback;
  if (arp_type != kArpTypeEther) return kAdapterTypeOther;
  // Tested before the device link, because a wireless card has one too and would otherwise count
  // as Ethernet.
  if (Exists(folder + "/wireless") || Exists(folder + "/phy80211")) return kAdapterTypeWireless;
  // Bridges, veth pairs, tap and other virtual interfaces have no device.
  return Exists(folder + "/device") ? kAdapterTypeEthernet : kAdapterTypeOther;
}

}  // namespace

std::vector<NetworkAdapter> ListNetworkAdaptersIn(const std::string& sysfs_net_root) {
  std::vector<NetworkAdapter> adapters;
  DIR* dir = opendir(sysfs_net_root.c_str());
  if (dir == nullptr) return adapters;
  while (struct dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string folder = sysfs_net_root + "/" + name;
    NetworkAdapter adapter;
    adapter.name = name;
    int arp_type = -1;
    if (!ReadInt(folder + "/ifindex", adapter.index) || !ReadInt(folder + "/type", arp_type)) {
      continue;  // not an interface folder
    }
    adapter.type = ClassifyAdapter(folder, arp_type);
    std::ifstream address_file(folder + "/address");
    std::string address;
    if (address_file >> address) adapter.address = ParseHardwareAddress(address);
    adapters.push_back(std::move(adapter));
  }
  closedir(dir);
  // readdir promises no order, so sorting by index keeps the list independent of it.
  std::sort(adapters.begin(), adapters.end(),
            [](const NetworkAdapter& a, const NetworkAdapter& b) { return a.index < b.index; });
  return adapters;
}

OsVersionRecord ReadOsVersion() { return OsVersionRecord{}; }

std::vector<NetworkAdapter> ListNetworkAdapters() {
  return ListNetworkAdaptersIn("/sys/class/net");
}

bool IsOperatingSystem64Bit() {
  struct utsname name;
  if (uname(&name) != 0) return sizeof(void*) == 8;
  // x86_64, aarch64, ppc64(le), riscv64, mips64, sparc64, loongarch64, s390x.
  return std::strstr(name.machine, "64") != nullptr || std::strcmp(name.machine, "s390x") == 0;
}

}  // namespace platform
