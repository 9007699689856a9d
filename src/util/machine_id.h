// Machine identity for the package-info request: a client id that is the
// same for one machine across runs without being stored anywhere.
#pragma once

#include <string>
#include <vector>

#include "platform/system_info.h"

// The processor text: CPUID leaf 1 EDX then EAX as "%08X%08X" (16 upper-case
// hex digits), e.g. "BFEBFBFF000906EA". Stateless.
std::string GetProcessorId();

// The adapter text of the first adapter, in list order, of type Ethernet
// (platform::kAdapterTypeEthernet) with a 6-byte hardware address, as
// "%02X:%02X:%02X:%02X:%02X:%02X"; empty when none qualifies.
std::string ChooseAdapterText(const std::vector<platform::NetworkAdapter>& adapters);

// MD5 of processor_text followed by adapter_text, as 32 lower-case hex
// digits. Pure: this is the seam tests feed with known machine data.
std::string ComputeClientId(const std::string& processor_text, const std::string& adapter_text);

// The client id of this machine: ComputeClientId(GetProcessorId(), adapter
// text of platform::ListNetworkAdapters()). Computed on the first call and
// cached for the life of the process (the adapter text too), so every call
// returns the same text even if adapters change. Not thread-safe: the first
// call must finish before another thread calls it.
std::string GetClientId();
