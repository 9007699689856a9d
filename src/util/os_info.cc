/*
 * Describes the operating system in two independent parts, a version name and a bitness. A version
 * record is reduced to one flag or 0, the flag is looked up in kFlagNames, and GetOsName appends
 * the bitness text it is given.
 */
#include "util/os_info.h"

#include "platform/system_info.h"

namespace {

constexpr uint32_t kServerProductType = 3;

struct FlagName {
  uint32_t flag;
  const wchar_t* name;
};

// Row order decides the order of joined names, so moving a row changes the text for sets of
// several flags.
constexpr FlagName kFlagNames[] = {
    {kOsWin2000, L"2000"},   {kOsWin2000Server, L"2000Server"},
    {kOsWinXP, L"XP"},       {kOsWin2003, L"2003"},
    {kOsWinVista, L"Vista"}, {kOsWin2008, L"2008"},
    {kOsWin7, L"Win7"},      {kOsWin8, L"Win8"},
    {kOsWin10, L"Win10"},
};

}  // namespace

uint32_t OsVersionFlagsFromRecord(const OsVersionRecord& record) {
  if (!record.is_nt_family) return 0;
  // A domain controller (product type 2) counts as a workstation.
  const bool server = record.has_product_type && record.product_type == kServerProductType;
  if (record.major == 5) {
    switch (record.minor) {
      case 0:
        return server ? kOsWin2000Server : kOsWin2000;
      case 1:
        return kOsWinXP;
      case 2:
        return kOsWin2003;
      default:
        return 0;
    }
  }
  if (record.major == 6) {
    // Without a compatibility manifest every release from 8 on reports 6.2.
    if (record.minor == 0) return server ? kOsWin2008 : kOsWinVista;
    // The server distinction ends at 6.0: 6.1 with product type 3 is still kOsWin7, and 6.2 and
    // 6.3 both give kOsWin10.
    return record.minor == 1 ? kOsWin7 : kOsWin10;
  }
  return 0;
}

uint32_t GetOsVersionFlags() { return OsVersionFlagsFromRecord(platform::ReadOsVersion()); }

std::wstring OsNameFromFlags(uint32_t flags) {
  std::wstring names;
  for (const FlagName& entry : kFlagNames) {
    if ((flags & entry.flag) == 0) continue;
    if (!names.empty()) names += L'/';
    names += entry.name;
  }
  return names;
}

std::wstring GetSystemBits() { return platform::IsOperatingSystem64Bit() ? L"64" : L"32"; }

std::wstring GetOsName(uint32_t flags, const std::wstring& bits) {
  std::wstring name = OsNameFromFlags(flags);
  // The underscore does not depend on a name being present: flags 0 with "32" give "_32".
  if (!bits.empty()) name += L"_" + bits;
  return name;
}
