// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
// clang-format on

#include <vector>

#include "platform/system_info.h"

namespace platform {

std::vector<NetworkAdapter> ListNetworkAdapters() {
  std::vector<NetworkAdapter> adapters;
  // Room for one record first; the system says how much it needs.
  ULONG size = sizeof(IP_ADAPTER_INFO);
  std::vector<unsigned char> buffer(size);
  DWORD result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
  // The failed first call has stored the needed byte count in size, so the second fits unless the
  // list grew in between.
  if (result == ERROR_BUFFER_OVERFLOW) {
    buffer.assign(size, 0);
    result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
  }
  // A machine without adapters also ends here, since the call reports that as an error; callers
  // cannot tell it from a failure.
  if (result != ERROR_SUCCESS) return adapters;
  // The records are linked by pointers into buffer, which must stay unchanged during the walk.
  for (auto* info = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()); info != nullptr;
       info = info->Next) {
    NetworkAdapter adapter;
    adapter.name = info->AdapterName;
    adapter.index = static_cast<int>(info->Index);
    adapter.type = info->Type;
    // A length beyond the fixed array counts as no address, so the copy never reads past it.
    const UINT length = info->AddressLength <= sizeof(info->Address) ? info->AddressLength : 0;
    adapter.address.assign(info->Address, info->Address + length);
    adapters.push_back(adapter);
  }
  return adapters;
}

bool IsOperatingSystem64Bit() {
  SYSTEM_INFO info = {};
  // The native query matters for a 32-bit build: under WOW64, GetSystemInfo would report an x86
  // processor.
  GetNativeSystemInfo(&info);
  switch (info.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_AMD64:
    case PROCESSOR_ARCHITECTURE_IA64:
    case 12:  // PROCESSOR_ARCHITECTURE_ARM64
      return true;
    default:
      return false;
  }
}

OsVersionRecord ReadOsVersion() {
  OsVersionRecord record;
  // Without a manifest that declares later versions, every release from
  // Windows 8 on reports 6.2 here; the version names rely on that.
  OSVERSIONINFOEXW extended = {};
  // The size tells GetVersionExW which of the two structures it was given, so it must be set
  // before the call.
  extended.dwOSVersionInfoSize = sizeof(extended);
  if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&extended))) {
    record.is_nt_family = extended.dwPlatformId == VER_PLATFORM_WIN32_NT;
    record.major = extended.dwMajorVersion;
    record.minor = extended.dwMinorVersion;
    record.has_product_type = true;
    record.product_type = extended.wProductType;
    return record;
  }
  OSVERSIONINFOW basic = {};
  basic.dwOSVersionInfoSize = sizeof(basic);
  // The basic structure carries no product type, so has_product_type stays false; if this call
  // fails too, the record keeps its defaults.
  if (GetVersionExW(&basic)) {
    record.is_nt_family = basic.dwPlatformId == VER_PLATFORM_WIN32_NT;
    record.major = basic.dwMajorVersion;
    record.minor = basic.dwMinorVersion;
  }
  return record;
}

}  // namespace platform
